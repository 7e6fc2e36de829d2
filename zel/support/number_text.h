// Numbers as text, the way every part of the system reads and writes them:
// integers as "%d" and atoi, floating-point numbers as "%.15e" and atof, and
// the generator's test for a constant as sscanf "%lf%s". The C library's own
// routines follow the process locale (a host program that calls setlocale
// may switch the decimal point to ','), so these always work in the "C"
// locale instead and give the same bytes whatever the host has set.
#pragma once

// Text of a number as every part of the system writes it.
void formatInt(char (&buf)[100], int value);
void formatDouble(char (&buf)[100], double value);

// atoi and atof of text, in the "C" locale.
int textToInt(const char* text);
double textToDouble(const char* text);

// sscanf(text, "%lf%s", value, rest) in the "C" locale, with a scratch
// buffer as long as the text: true and *value set when a number was read and
// nothing but white space follows it.
bool scanWholeNumber(const char* text, double* value);
