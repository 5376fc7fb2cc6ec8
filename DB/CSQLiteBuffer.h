#pragma once

#include "DB/CSQLiteException.h"

#include <cstdarg>

// Formatted text in SQLite's allocator; the format is SQLite's printf (%q, %Q, %w and the rest).
// Formats must be literals of the program: outside text goes in as an argument.
class CSQLiteBuffer {
public:
    CSQLiteBuffer() = default;
    // n bytes, zero-filled; n <= 0 gives an empty buffer.
    explicit CSQLiteBuffer(int nBytes);
    CSQLiteBuffer(const char* szFormat, va_list args);
    CSQLiteBuffer(const CSQLiteBuffer& rOther);
    CSQLiteBuffer(CSQLiteBuffer&& rOther) noexcept;
    CSQLiteBuffer& operator=(CSQLiteBuffer rOther) noexcept;
    ~CSQLiteBuffer();

    // Replaces the content; returns the new text.
    const char* format(const char* szFormat, ...);

    // The text or bytes; null while empty.
    char* data() { return m_pBuf; }
    const char* data() const { return m_pBuf; }
    // Bytes held, the terminating zero of a text included; 0 while empty.
    int length() const { return m_nLen; }

    void swap(CSQLiteBuffer& rOther) noexcept;

private:
    void assignFormatted(const char* szFormat, va_list args);

    int m_nLen = 0;
    char* m_pBuf = nullptr;
};
