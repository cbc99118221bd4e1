// The formatter writes every character through one sink that counts the whole length and
// stores only what fits.

#include "format_text.h"

#include <stdint.h>

namespace {

struct text_sink {
  char* output;
  size_t size;
  size_t length;
};

void put_char(text_sink* sink, char character) {
  if (sink->length + 1 < sink->size) sink->output[sink->length] = character;
  ++sink->length;
}

void put_repeated(text_sink* sink, char character, int count) {
  for (; count > 0; --count)
    put_char(sink, character);
}

void put_text(text_sink* sink, const char* text, int length) {
  for (int i = 0; i < length; ++i)
    put_char(sink, text[i]);
}

struct conversion {
  bool left_justify;
  bool zero_pad;
  int width;
  int precision;  // -1 when not given
};

// Reads a decimal number and leaves text after it; 0 when there are no digits.
int read_number(const char** text) {
  int value = 0;
  for (; **text >= '0' && **text <= '9'; ++*text)
    value = value * 10 + (**text - '0');
  return value;
}

// Writes a field of length characters of text, padded with spaces to the width.
void put_field(text_sink* sink, const conversion* field, const char* text, int length) {
  const int padding = field->width - length;
  if (!field->left_justify) put_repeated(sink, ' ', padding);
  put_text(sink, text, length);
  if (field->left_justify) put_repeated(sink, ' ', padding);
}

void put_string(text_sink* sink, const conversion* field, const char* text) {
  if (text == nullptr) text = "(null)";
  int length = 0;
  while (text[length] != '\0' && (field->precision < 0 || length < field->precision))
    ++length;
  put_field(sink, field, text, length);
}

// digits: "0123456789abcdef" or its upper-case form.
void put_number(text_sink* sink, const conversion* field, unsigned long magnitude, bool negative,
                unsigned base, const char* digits) {
  char reversed[3 * sizeof magnitude];
  int count = 0;
  for (; magnitude != 0; magnitude /= base)
    reversed[count++] = digits[magnitude % base];
  // No precision means at least one digit; precision 0 writes no digits for zero.
  const int fewest = field->precision < 0 ? 1 : field->precision;
  const int zeros = fewest > count ? fewest - count : 0;
  const int used = (negative ? 1 : 0) + zeros + count;
  const int padding = field->width > used ? field->width - used : 0;
  const bool pad_with_zeros = field->zero_pad && !field->left_justify && field->precision < 0;

  if (!field->left_justify && !pad_with_zeros) put_repeated(sink, ' ', padding);
  if (negative) put_char(sink, '-');
  if (pad_with_zeros) put_repeated(sink, '0', padding);
  put_repeated(sink, '0', zeros);
  while (count > 0)
    put_char(sink, reversed[--count]);
  if (field->left_justify) put_repeated(sink, ' ', padding);
}

// Pre: *format is just after '%'. Writes the conversion and leaves *format after it; false
// (nothing written or consumed) when it is not one this formatter knows.
bool put_conversion(text_sink* sink, const char** format, va_list* arguments) {
  const char* text = *format;
  conversion field = {false, false, 0, -1};
  for (;; ++text) {
    if (*text == '-')
      field.left_justify = true;
    else if (*text == '0')
      field.zero_pad = true;
    else
      break;
  }
  field.width = read_number(&text);
  if (*text == '.') {
    ++text;
    field.precision = read_number(&text);
  }
  const bool is_long = *text == 'l';
  if (is_long) ++text;

  const char kind = *text++;
  if (kind == 'd' || kind == 'i') {
    const long value = is_long ? va_arg(*arguments, long) : va_arg(*arguments, int);
    // Negated as unsigned, so the most negative value keeps its magnitude.
    const unsigned long magnitude =
        value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    put_number(sink, &field, magnitude, value < 0, 10, "0123456789");
  } else if (kind == 'u' || kind == 'x' || kind == 'X') {
    const unsigned long value =
        is_long ? va_arg(*arguments, unsigned long) : va_arg(*arguments, unsigned);
    const unsigned base = kind == 'u' ? 10 : 16;
    put_number(sink, &field, value, false, base,
               kind == 'X' ? "0123456789ABCDEF" : "0123456789abcdef");
  } else if (kind == 's' && !is_long) {
    put_string(sink, &field, va_arg(*arguments, const char*));
  } else if (kind == 'c' && !is_long) {
    const char character = static_cast<char>(va_arg(*arguments, int));
    put_field(sink, &field, &character, 1);
  } else if (kind == '%' && text == *format + 1) {
    put_char(sink, '%');
  } else {
    return false;
  }
  *format = text;
  return true;
}

}  // namespace

int format_text(char* output, size_t size, const char* format, va_list arguments) {
  text_sink sink = {output, size, 0};
  va_list remaining;
  va_copy(remaining, arguments);
  while (*format != '\0') {
    const char character = *format++;
    if (character == '%' && put_conversion(&sink, &format, &remaining)) continue;
    put_char(&sink, character);
  }
  va_end(remaining);
  if (size > 0) output[sink.length < size ? sink.length : size - 1] = '\0';
  return static_cast<int>(sink.length);
}
