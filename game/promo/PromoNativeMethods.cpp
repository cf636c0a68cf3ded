/*
 * Translates the host's optional texts and plain integers into the arguments of the two managers,
 * which do the actual work. The cross call passes missing texts on as empty, while the catalogue
 * call is dropped as a whole when a key it needs is missing or unknown.
 */
#include "game/promo/PromoNativeMethods.h"

#include "engine/base/Log.h"
#include "game/promo/CrossManager.h"
#include "game/promo/MoreManager.h"

void NativeCrossSet(const JavaText& os, const JavaText& imageExt, const JavaText& size, int kind, const JavaText& appId,
                    const JavaText& url, int orientation) {
    CrossManager::getInstance()->setCrossKind(os.value_or(""), imageExt.value_or(""), size.value_or(""), kind,
                                              appId.value_or(""), url.value_or(""), orientation);
}

void NativeMoreSet(const JavaText& osKey, const JavaText& imgType, const JavaText& country, const JavaText& myPackage,
                   const JavaText& url, int screen, int noAutoShow) {
    // These starting values never reach the manager unconfirmed: a text that matches neither name
    // clears known, and the call ends below.
    QUEL_OS os = eOS_Android;
    QUEL_IMGTYPE imageType = eImgType_Webp;
    // country is left out on purpose of the check and reads as empty when missing. The other four
    // are dereferenced later, which is valid only because this test came first.
    bool known = osKey && imgType && myPackage && url;
    if (known) {
        if (*osKey == "AOS_PACKAGE")
            os = eOS_Android;
        else if (*osKey == "iOS_APPID")
            os = eOS_iOS;
        else
            known = false;
        if (*imgType == "webp")
            imageType = eImgType_Webp;
        else if (*imgType == "png")
            imageType = eImgType_Png;
        else
            known = false;
    }
    if (!known) {
        ENGINE_LOG_WARN("MORE: NativeMoreSet with missing or unknown values, ignored");
        return;
    }
    // The two flags are read differently: any nonzero screen selects eScreen_Col, but only exactly
    // 1 sets the last argument. A value of 2 in both gives eScreen_Col and false.
    MoreManager::getInstance()->connect_cdn(os, imageType, screen != 0 ? eScreen_Col : eScreen_Row, *myPackage,
                                            country.value_or(""), *url, noAutoShow == 1);
}

void NativeInstallPackage(const JavaText& package) {
    // Only a missing text is dropped; an empty one is still passed on.
    if (!package)
        return;
    MoreManager::getInstance()->setPackagename(*package);
}
