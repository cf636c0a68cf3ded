// The Korean terms of use (paragraphs 0 to 10) and privacy notice (11 to 14)
// shown on the first start, stored as "agree_cotent_<n>" in intro/agree_k.xml.
#pragma once

#include <string>
#include <vector>

namespace assetgen::ui {

constexpr int kAgreeParagraphCount = 15;

const std::vector<std::string>& agreeParagraphs();
std::string agreeKey(int n); // "agree_cotent_<n>" (the game's own spelling)
std::string agreeDocument();
// "" when every key is present with non-empty text.
std::string verifyAgreeFile(const std::string& fullPath);

} // namespace assetgen::ui
