// The translated notice texts behind hGameControl::getNationWord.
#pragma once

constexpr int kNationWordLanguageCount = 16;

// The text of word (a _nationWord value) in language 0..15, or null when the
// word has no table or the language is out of range.
const char* nationWordTableText(int word, int language);

// Fixed Korean confirmations of the push-notification switch.
extern const char* const kPushOffText;
extern const char* const kPushOnText;
