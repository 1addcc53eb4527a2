#pragma once

// Numbers and bytes taken from a fuzz input, for the targets that build structured values rather
// than read a file. Numbers come from the input's end and bytes from its front, so that a mutation
// of the bytes seldom moves the numbers. Built with any compiler: the targets also run as plain
// replay programs in the test build.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace fuzz {

class InputBytes {
public:
    InputBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // A number in [min, max]: as many bytes as the range needs, from the end, big end first; an
    // input that has run out gives min.
    template <typename T>
    [[nodiscard]] T consumeIntegralInRange(T min, T max)
    {
        static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(uint64_t));
        if (min > max)
            return min;
        const uint64_t range = static_cast<uint64_t>(max) - static_cast<uint64_t>(min);
        uint64_t result = 0;
        size_t offset = 0;
        while (offset < sizeof(T) * 8 && (range >> offset) > 0 && size_ != 0) {
            --size_;
            result = (result << 8) | data_[size_];
            offset += 8;
        }
        if (range != std::numeric_limits<uint64_t>::max())
            result = result % (range + 1);
        return static_cast<T>(static_cast<uint64_t>(min) + result);
    }

    template <typename T>
    [[nodiscard]] T consumeIntegral()
    {
        return consumeIntegralInRange<T>(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    }

    [[nodiscard]] bool consumeBool() { return (consumeIntegral<uint8_t>() & 1) == 1; }

    [[nodiscard]] std::vector<uint8_t> consumeRemainingBytes()
    {
        std::vector<uint8_t> bytes(data_, data_ + size_);
        data_ += size_;
        size_ = 0;
        return bytes;
    }

    [[nodiscard]] size_t remainingBytes() const { return size_; }

private:
    const uint8_t* data_;
    size_t size_;
};

} // namespace fuzz
