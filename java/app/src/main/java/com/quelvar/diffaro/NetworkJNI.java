package com.quelvar.diffaro;

/** The game library's requests, records, analytics, saved games and toasts. */
public final class NetworkJNI {
    private static final String NAME = "com/quelvar/diffaro/NetworkJNI";

    private NetworkJNI() {}

    public static void doJniMessage(int code, int value, int value2) {
        Host host = Bridge.host();
        host.called(NAME, "doJniMessage", code, value, value2);
        host.request(code, value, value2);
    }

    public static void doJniMessageInt(int code, int value, int value2) {
        Host host = Bridge.host();
        host.called(NAME, "doJniMessageInt", code, value, value2);
        host.numberRequest(code, value, value2);
    }

    public static void doAnalytics_ScreenName(String screen) {
        Host host = Bridge.host();
        host.called(NAME, "doAnalytics_ScreenName", screen);
        host.screenName(screen);
    }

    public static void doAnalytics_Event(String area, String action, String label) {
        Host host = Bridge.host();
        host.called(NAME, "doAnalytics_Event", area, action, label);
        host.event(area, action, label);
    }

    public static void doSaveGame_SaveInfo(int kind, String name, String path) {
        Host host = Bridge.host();
        host.called(NAME, "doSaveGame_SaveInfo", kind, name, path);
        host.saveGame(kind, name, path);
    }

    public static void doSaveGame_LoadInfo(int kind, String name, String path) {
        Host host = Bridge.host();
        host.called(NAME, "doSaveGame_LoadInfo", kind, name, path);
        host.loadGame(kind, name, path);
    }

    public static void doMsgToast(String text) {
        Host host = Bridge.host();
        host.called(NAME, "doMsgToast", text);
        host.toast(text);
    }

    public static void doGameCall(String target) {
        Host host = Bridge.host();
        host.called(NAME, "doGameCall", target);
        host.openGame(target);
    }
}
