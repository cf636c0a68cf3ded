/*
 * Maps a base image name to the current language's file and makes a sprite from it.
 */
#include "game/scenes/nationWithSprite.h"

#include "game/bridge/hNetworkMessage.h"

std::string nationWithFileName(const std::string& base) {
    return hNetworkMessage::SharedInstance()->languageImageName(base);
}

engine::Sprite* nationWithSprite(const std::string& base) {
    return engine::Sprite::create(nationWithFileName(base));
}
