// The calls the host's promotion classes make into the game, as plain
// functions. A missing Java text arrives as std::nullopt. Main thread only.
#pragma once

#include <optional>
#include <string>

using JavaText = std::optional<std::string>;

// com/quelvar/util/CrossManager: os key, image extension, size key, kind,
// own app id, list URL, orientation; missing texts read as empty.
void NativeCrossSet(const JavaText& os, const JavaText& imageExt, const JavaText& size, int kind, const JavaText& appId,
                    const JavaText& url, int orientation);
// com/quelvar/util/MoreManager: starts a catalogue load when the keys are known.
void NativeMoreSet(const JavaText& osKey, const JavaText& imgType, const JavaText& country, const JavaText& myPackage,
                   const JavaText& url, int screen, int noAutoShow);
// com/quelvar/util/MoreManager: a package installed on the device.
void NativeInstallPackage(const JavaText& package);
