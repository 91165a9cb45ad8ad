#pragma once
// Subcommands of seal-museum-tool. Each tools/<name>.cpp registers its own:
//   static ToolCommandRegistrar reg{"ruins", "打印遗迹地图", RunRuins};
#include <functional>
#include <map>
#include <string>
#include <vector>

using ToolCommandFn = std::function<int(const std::vector<std::string>& args)>;

struct ToolCommand {
    std::string help;
    ToolCommandFn run;
};

inline std::map<std::string, ToolCommand>& ToolCommands() {
    static std::map<std::string, ToolCommand> commands;
    return commands;
}

struct ToolCommandRegistrar {
    ToolCommandRegistrar(const std::string& name, const std::string& help, ToolCommandFn fn) {
        ToolCommands()[name] = ToolCommand{help, std::move(fn)};
    }
};
