#include "platform/text.h"

Text Decimal(unsigned long value)
{
    char digits[24];
    char* first = digits + sizeof digits;
    do {
        *--first = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return Text(first, digits + sizeof digits);
}
