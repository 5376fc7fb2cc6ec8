#pragma once

#include "DB/CSQLiteException.h"

// Bytes kept as binary or as a zero-free text (no zero and no single quote) that can be stored in
// a text column or written between quotes in SQL. Conversions happen on demand; a pointer handed
// out stays valid until the next set or conversion.
class CSQLiteBinary {
public:
    CSQLiteBinary() = default;
    CSQLiteBinary(const CSQLiteBinary&) = delete;
    CSQLiteBinary& operator=(const CSQLiteBinary&) = delete;
    ~CSQLiteBinary();

    void setBinary(const unsigned char* pBuf, int nLen);
    // Takes a copy of text produced by getEncoded; null is taken as an empty text.
    void setEncoded(const unsigned char* pBuf);
    // The encoded text, zero-terminated; its length is the string length.
    const unsigned char* getEncoded();
    // Throw "Cannot decode binary" when the held text is not a valid encoding; it is kept then.
    const unsigned char* getBinary();
    int getBinaryLength();

private:
    void encode();
    void decode();

    unsigned char* m_pBuf = nullptr;  // malloc
    int m_nBinaryLen = 0;
    int m_nBufferLen = 0;
    int m_nEncodedLen = 0;  // without the terminating zero
    bool m_bEncoded = false;
};
