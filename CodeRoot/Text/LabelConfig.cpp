/*
 * Defines the two shared caches, empty until they are filled.
 */
#include "Text/LabelConfig.h"

std::map<std::string, TTFConfig> LabelConfig::cacheMapTTF;
std::map<std::string, e2d::Color4B> LabelConfig::cacheMapColor;
