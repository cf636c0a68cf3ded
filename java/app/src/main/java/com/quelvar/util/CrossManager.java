package com.quelvar.util;

import com.quelvar.diffaro.Host;
import com.quelvar.diffaro.Bridge;

/** Cross-promotion: the list's address goes in, topics, toasts and store pages come out. */
public final class CrossManager {
    private static final String NAME = "com/quelvar/util/CrossManager";

    private CrossManager() {}

    /** Where the promotion list comes from; call on the engine's thread. */
    public static native void NativeCrossSet(String os, String imageExt, String size, int kind, String appId,
                                             String url, int orientation);

    public static String cross_getCountry() {
        Host host = Bridge.host();
        host.called(NAME, "cross_getCountry");
        return host.country();
    }

    public static String cross_getLanguage() {
        Host host = Bridge.host();
        host.called(NAME, "cross_getLanguage");
        return host.language();
    }

    public static void cross_setSubscribeTopic(String topic) {
        Host host = Bridge.host();
        host.called(NAME, "cross_setSubscribeTopic", topic);
        host.subscribeTopic(topic);
    }

    public static void cross_setUnsubscribeTopic(String topic) {
        Host host = Bridge.host();
        host.called(NAME, "cross_setUnsubscribeTopic", topic);
        host.unsubscribeTopic(topic);
    }

    public static void cross_makeToast(String text) {
        Host host = Bridge.host();
        host.called(NAME, "cross_makeToast", text);
        host.toast(text);
    }

    public static void cross_goMarketApp(int kind, String target) {
        Host host = Bridge.host();
        host.called(NAME, "cross_goMarketApp", kind, target);
        host.openStore(kind, target);
    }

    public static void cross_sendAnalytics(String first, String second) {
        Host host = Bridge.host();
        host.called(NAME, "cross_sendAnalytics", first, second);
        host.crossAnalytics(first, second);
    }
}
