/*
 * Owns one block from SQLite's allocator, filled with zeros, a copy or formatted text. The block
 * is released with sqlite3_free, so m_pBuf must never hold memory from malloc or new. Copies are
 * deep, while moves and assignment exchange pointers through swap.
 */
#include "DB/CSQLiteBuffer.h"

#include "DB/SQLiteSupport.h"

#include <sqlite3.h>

#include <cstring>
#include <utility>

CSQLiteBuffer::CSQLiteBuffer(int nBytes) {
    if (nBytes <= 0) return;
    m_pBuf = static_cast<char*>(sqlite3_malloc(nBytes));
    if (m_pBuf == nullptr) orvsql::throwWrapError("Cannot allocate memory");
    std::memset(m_pBuf, 0, static_cast<size_t>(nBytes));
    m_nLen = nBytes;
}

CSQLiteBuffer::CSQLiteBuffer(const char* szFormat, va_list args) {
    assignFormatted(szFormat, args);
}

CSQLiteBuffer::CSQLiteBuffer(const CSQLiteBuffer& rOther) {
    if (rOther.m_pBuf == nullptr) return;
    m_pBuf = static_cast<char*>(sqlite3_malloc(rOther.m_nLen));
    if (m_pBuf == nullptr) orvsql::throwWrapError("Cannot allocate memory");
    std::memcpy(m_pBuf, rOther.m_pBuf, static_cast<size_t>(rOther.m_nLen));
    m_nLen = rOther.m_nLen;
}

CSQLiteBuffer::CSQLiteBuffer(CSQLiteBuffer&& rOther) noexcept {
    swap(rOther);
}

// The parameter is already a copy or a moved value, so a failed allocation throws before this
// object changes. The old block leaves with the parameter, and self-assignment needs no test.
CSQLiteBuffer& CSQLiteBuffer::operator=(CSQLiteBuffer rOther) noexcept {
    swap(rOther);
    return *this;
}

CSQLiteBuffer::~CSQLiteBuffer() {
    sqlite3_free(m_pBuf);
}

void CSQLiteBuffer::swap(CSQLiteBuffer& rOther) noexcept {
    std::swap(m_nLen, rOther.m_nLen);
    std::swap(m_pBuf, rOther.m_pBuf);
}

// NOLINTNEXTLINE(cert-dcl50-cpp) // printf-style on purpose: SQLite's printf takes the va_list
const char* CSQLiteBuffer::format(const char* szFormat, ...) {
    va_list args;
    va_start(args, szFormat);
    try {
        assignFormatted(szFormat, args);
    } catch (...) {
        // va_end must run on the throwing path too, hence the catch and rethrow.
        va_end(args);
        throw;
    }
    va_end(args);
    return m_pBuf;
}

void CSQLiteBuffer::assignFormatted(const char* szFormat, va_list args) {
    // SQLite's printf does not check for a null format.
    if (szFormat == nullptr) orvsql::throwMisuse();
    char* szText = sqlite3_vmprintf(szFormat, args);
    if (szText == nullptr) orvsql::throwWrapError("Cannot allocate memory");
    // Freed only after formatting, so an argument may point into this buffer's own old text, and a
    // failure above leaves that text in place.
    sqlite3_free(m_pBuf);
    m_pBuf = szText;
    // Counts the terminating zero: "abc" gives 4, and an empty text gives 1.
    m_nLen = static_cast<int>(std::strlen(szText)) + 1;
}
