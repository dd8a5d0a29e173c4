#pragma once
// Addresses of the share-page host's pages that the registration check and the pesticide
// encyclopedia open.

#include <initializer_list>
#include <string>

// The share-page host's address followed by "/v1" (the settings' share-page host).
std::string sharePageBaseAddress();

// `format` with its first "%@" taken by sharePageBaseAddress() and each further "%@" by the next
// value, percent-encoded as one query component (only the RFC 3986 unreserved characters stay), so
// that a typed "&", "=", "+" or "#" stays inside its value.
std::string sharePageAddress(const char* format, std::initializer_list<std::string> values);
