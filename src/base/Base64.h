#pragma once

#include <cstdint>
#include <vector>

class String;

// RFC 4648 Base64 with "=" padding and no line breaks: carries element
// state bytes inside preset XML.
namespace Base64 {

// ((uCount + 2) / 3) * 4 characters; an empty, non-null String for 0.
String Encode(uint32_t uCount, const void* pBytes);
// The same text; the null String for an empty vector.
String Encode(const std::vector<unsigned char>& vBytes);

// Replaces vBytes with the decoded bytes. Never fails: characters outside
// the alphabet are skipped, and an unfinished last group without enough
// "=" is dropped.
void Decode(const String& sText, std::vector<unsigned char>& vBytes);

} // namespace Base64
