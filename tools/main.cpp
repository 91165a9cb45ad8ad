// seal-museum-tool: developer command line. Subcommands register themselves in tool_commands.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "用法: seal-museum-tool <命令> ...\n");
        return 2;
    }
    std::fprintf(stderr, "未知命令: %s\n", argv[1]);
    return 2;
}
