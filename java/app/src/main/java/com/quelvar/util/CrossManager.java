package com.quelvar.util;

import com.quelvar.diffaro.Bridge;

/** Cross-promotion: the list's address goes in, topics, toasts and store pages come out. */
public final class CrossManager {
    private static final String NAME = "com/quelvar/util/CrossManager";

    private CrossManager() {}

    /** Where the promotion list comes from; call on the engine's thread. */
    public static native void NativeCrossSet(String os, String imageExt, String size, int kind, String appId,
                                             String url, int orientation);

    public static String cross_getCountry() {
        return Bridge.called(NAME, "cross_getCountry").country();
    }

    public static String cross_getLanguage() {
        return Bridge.called(NAME, "cross_getLanguage").language();
    }

    public static void cross_setSubscribeTopic(String topic) {
        Bridge.called(NAME, "cross_setSubscribeTopic", topic).subscribeTopic(topic);
    }

    public static void cross_setUnsubscribeTopic(String topic) {
        Bridge.called(NAME, "cross_setUnsubscribeTopic", topic).unsubscribeTopic(topic);
    }

    public static void cross_makeToast(String text) {
        Bridge.called(NAME, "cross_makeToast", text).toast(text);
    }

    public static void cross_goMarketApp(int kind, String target) {
        Bridge.called(NAME, "cross_goMarketApp", kind, target).openStore(kind, target);
    }

    public static void cross_sendAnalytics(String first, String second) {
        Bridge.called(NAME, "cross_sendAnalytics", first, second).crossAnalytics(first, second);
    }
}
