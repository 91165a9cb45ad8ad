#pragma once
// Floors that the frame, start-up and save figures are read against, measured in the same run:
// the least memory traffic or file reading the same work could possibly do. A benchmark reports
// itself against its floor with VersusFloor (counters floor_us and x_floor, same run).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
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

// Writes the bytes the way a save is written safely: a temporary file beside the target, flushed
// to disk, renamed over the target, then the folder flushed so that the rename itself is durable.
inline bool SafeWrite(const std::filesystem::path& target, const std::string& bytes) {
    const std::filesystem::path temp = target.string() + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    bool ok = done == bytes.size() && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
    int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ok = ::fsync(dir) == 0 && ok;
        ::close(dir);
    }
    return ok;
}

// Seconds one run of the floor takes, the best of a few runs, measured in the running process.
template <class F>
double Seconds(F&& floor, int runs = 5) {
    double best = 0;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        floor();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (i == 0 || s < best) best = s;
    }
    return best;
}

// Reports a benchmark against its floor: made just before the timing loop with the floor's
// seconds, it adds the counters floor_us (the floor) and x_floor (time per iteration / floor)
// when the loop is over. Use: floors::VersusFloor vs(state, floors::Seconds(...)); for (auto _ : state) ...
class VersusFloor {
  public:
    VersusFloor(benchmark::State& state, double floorSeconds)
        : state_(state), floor_(floorSeconds), start_(std::chrono::steady_clock::now()) {}
    ~VersusFloor() {
        const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const double perIteration =
            state_.iterations() > 0 ? total / static_cast<double>(state_.iterations()) : 0;
        state_.counters["floor_us"] = floor_ * 1e6;
        state_.counters["x_floor"] = floor_ > 0 ? perIteration / floor_ : 0;
    }
    VersusFloor(const VersusFloor&) = delete;
    VersusFloor& operator=(const VersusFloor&) = delete;

  private:
    benchmark::State& state_;
    double floor_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace floors
