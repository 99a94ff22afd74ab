// A byte buffer for table blocks and other large I/O buffers. Unlike a
// vector it is not cleared when it grows: its bytes are always written
// before they are read, and clearing megabytes for every table opened made
// the kernel map in pages that a small run never uses. Buffers given up are
// kept for the next one asked for, so their pages stay mapped. Large ones
// are backed by huge pages where the system allows it (blockbuf.cpp).
#pragma once
#include <cstddef>

class BlockBuffer {
public:
    BlockBuffer() = default;
    BlockBuffer(const BlockBuffer&) = delete;
    BlockBuffer& operator=(const BlockBuffer&) = delete;
    BlockBuffer(BlockBuffer&& other) noexcept;
    BlockBuffer& operator=(BlockBuffer&& other) noexcept;
    ~BlockBuffer();

    char* data() { return data_; }
    const char* data() const { return data_; }
    size_t size() const { return size_; }
    // Makes the buffer n bytes long; its contents are undefined afterwards.
    void resize(size_t n);

private:
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};
