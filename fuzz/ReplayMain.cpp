// A plain driver for a fuzz target: runs the target once on each input file it is given, so that
// the test build, with any compiler and without libFuzzer, replays every target's seeds and the
// inputs it once failed on. A target whose check no longer holds aborts on its input, after the
// input's name is printed.
//
//   replay_<target> [--crashes FOLDER] [FILE | FOLDER]...
//
// A FOLDER is read whole, its subfolders too; --crashes FOLDER reads only the files whose names
// begin with "<target>-", as the shared folder of found inputs names them.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// The target's name, as its inputs in the crashes folder begin: each replay program has its own.
extern "C" const char zvFuzzTargetName[];

namespace {

namespace fs = std::filesystem;

bool addFolder(const fs::path& folder, const std::string& prefix, std::vector<fs::path>& inputs)
{
    std::error_code error;
    fs::recursive_directory_iterator it(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot read the folder %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    for (const fs::directory_entry& entry : it) {
        if (entry.is_regular_file() && entry.path().filename().string().starts_with(prefix))
            inputs.push_back(entry.path());
    }
    return true;
}

bool readWhole(const fs::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string target = zvFuzzTargetName;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--crashes" && i + 1 < argc) {
            if (!addFolder(argv[++i], target + "-", inputs))
                return 2;
        } else if (fs::is_directory(argument)) {
            if (!addFolder(argument, std::string(), inputs))
                return 2;
        } else if (fs::is_regular_file(argument)) {
            inputs.emplace_back(argument);
        } else {
            std::fprintf(stderr, "no input file or folder named %s\n", argument.c_str());
            return 2;
        }
    }
    // The same order on every machine, so that a failure replays alike.
    std::sort(inputs.begin(), inputs.end());

    // The empty input first: every target must take it. An empty input still points somewhere,
    // as libFuzzer's do.
    static const uint8_t nothing = 0;
    LLVMFuzzerTestOneInput(&nothing, 0);
    for (const fs::path& path : inputs) {
        std::vector<uint8_t> bytes;
        if (!readWhole(path, bytes)) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 2;
        }
        std::fprintf(stderr, "%s: %s (%zu bytes)\n", target.c_str(), path.c_str(), bytes.size());
        std::fflush(stderr);
        LLVMFuzzerTestOneInput(bytes.empty() ? &nothing : bytes.data(), bytes.size());
    }
    std::printf("%s: %zu inputs replayed\n", target.c_str(), inputs.size() + 1);
    return 0;
}
