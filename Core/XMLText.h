#pragma once
// The character rules shared by the XML reader, the node tree's saver and the text escapes: the
// entities that an '&' begins, and the escaped form of a character in XML text.
#include <string>

// Decodes the entity whose text follows an '&' (afterAmp points behind it):
//   "lt;" '<', "gt;" '>', "amp;" '&', "apos;" '\'', "quot;" '"';
//   '#', 'x' or 'X' and two characters read as a hexadecimal number (a blank counts as the digit 0,
//   reading stops at any other character), then a fifth character taken as the ';' unchecked.
// Returns the characters consumed after the '&' (value holds the character), 0 when the '&' begins
// no entity, or -1 when the text ends inside the hexadecimal form. Never reads beyond the zero.
int XmlDecodeEntity(const char* afterAmp, char* value);

// Appends c as XML text: the five characters with names as "&quot;", "&amp;", "&apos;", "&lt;",
// "&gt;"; the bytes 0 to 31 and 127 to 255 as "&#xHH;" (upper-case digits); any other as it is.
void XmlAppendEscaped(std::string& out, unsigned char c);
