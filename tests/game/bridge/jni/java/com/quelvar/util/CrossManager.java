package com.quelvar.util;

/** Stands in for the app's CrossManager: fixed answers and the native method. */
public final class CrossManager {
    private CrossManager() {}

    public static native void NativeCrossSet(String os, String imageExt, String size, int kind, String appId,
                                             String url, int orientation);

    /** A NUL and a character outside the basic plane. */
    public static String cross_getCountry() {
        return "k\u0000r\ud83c\udfae";
    }

    public static String cross_getLanguage() {
        return null;
    }
}
