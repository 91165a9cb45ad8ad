#pragma once
// Floors that the frame, start-up and save figures are read against, measured in the same run:
// the least memory traffic or file reading the same work could possibly do.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace floors {

// One frame's worth of memory traffic, three times: write the frame, copy it, copy it back.
class FramePasses {
  public:
    FramePasses(int width, int height)
        : a_(static_cast<std::size_t>(width) * height), b_(static_cast<std::size_t>(width) * height) {}
    void Run() {
        std::fill(a_.begin(), a_.end(), value_++);
        std::memcpy(b_.data(), a_.data(), a_.size() * sizeof(std::uint32_t));
        std::memcpy(a_.data(), b_.data(), b_.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(a_.data());
        benchmark::DoNotOptimize(b_.data());
        benchmark::ClobberMemory();
    }

  private:
    std::vector<std::uint32_t> a_, b_;
    std::uint32_t value_ = 1;
};

// Reads each file whole with plain read(2) into one buffer; returns the bytes read.
inline std::size_t ReadRaw(const std::vector<std::filesystem::path>& files, std::vector<char>& buffer) {
    std::size_t total = 0;
    for (const auto& f : files) {
        int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        for (;;) {
            if (buffer.size() < total + (1 << 20)) buffer.resize(total + (1 << 20));
            ssize_t n = ::read(fd, buffer.data() + total, buffer.size() - total);
            if (n <= 0) break;
            total += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
    benchmark::DoNotOptimize(buffer.data());
    return total;
}

}  // namespace floors
