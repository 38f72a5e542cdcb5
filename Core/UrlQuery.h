#pragma once
// Values put into the query of a web request: a text read from data (a symbol) must not change
// what the request asks for, so every byte but the unreserved ones is percent-encoded.
class CTxt;

// Appends text to out with every byte other than A-Z, a-z, 0-9, '-', '.', '_' and '~' written as
// "%XX" (upper-case hex): "BRK B&x" gives "BRK%20B%26x". Returns the length of out.
int AppendQueryValue(const char* text, CTxt& out);
