package com.quelvar.diffaro;

/** The game library's requests, records, analytics, saved games and toasts. */
public final class NetworkJNI {
    private static final String NAME = "com/quelvar/diffaro/NetworkJNI";

    private NetworkJNI() {}

    public static void doJniMessage(int code, int value, int value2) {
        Bridge.called(NAME, "doJniMessage", code, value, value2).request(code, value, value2);
    }

    public static void doJniMessageInt(int code, int value, int value2) {
        Bridge.called(NAME, "doJniMessageInt", code, value, value2).numberRequest(code, value, value2);
    }

    public static void doAnalytics_ScreenName(String screen) {
        Bridge.called(NAME, "doAnalytics_ScreenName", screen).screenName(screen);
    }

    public static void doAnalytics_Event(String area, String action, String label) {
        Bridge.called(NAME, "doAnalytics_Event", area, action, label).event(area, action, label);
    }

    public static void doSaveGame_SaveInfo(int kind, String name, String path) {
        Bridge.called(NAME, "doSaveGame_SaveInfo", kind, name, path).saveGame(kind, name, path);
    }

    public static void doSaveGame_LoadInfo(int kind, String name, String path) {
        Bridge.called(NAME, "doSaveGame_LoadInfo", kind, name, path).loadGame(kind, name, path);
    }

    public static void doMsgToast(String text) {
        Bridge.called(NAME, "doMsgToast", text).toast(text);
    }

    public static void doGameCall(String target) {
        Bridge.called(NAME, "doGameCall", target).openGame(target);
    }
}
