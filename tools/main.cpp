// seal-museum-tool: the developer command line (table import, ruins preview, save check).
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/log.hpp"
#include "tool_command.hpp"

namespace {

void PrintUsage() {
    std::fprintf(stderr, "用法: seal-museum-tool <命令> [参数...]\n命令:\n");
    for (auto& [name, cmd] : ToolCommands())
        std::fprintf(stderr, "  %-10s %s\n", name.c_str(), cmd.help.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // Log lines go to standard error so that a command's output stays clean on standard output.
    engine::Log::SetConsole(false);
    engine::Log::AddSink([](engine::LogLevel level, std::string_view line) {
        const char* prefix = level == engine::LogLevel::Error     ? "[错误] "
                             : level == engine::LogLevel::Warning ? "[警告] "
                                                                  : "";
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    });
    if (argc < 2) {
        PrintUsage();
        return 2;
    }
    auto it = ToolCommands().find(argv[1]);
    if (it == ToolCommands().end()) {
        std::fprintf(stderr, "未知命令: %s\n", argv[1]);
        PrintUsage();
        return 2;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    return it->second.run(args);
}
