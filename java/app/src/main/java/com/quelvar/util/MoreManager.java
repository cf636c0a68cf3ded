package com.quelvar.util;

/** The more-games catalogue: its address and the packages installed on the device. */
public final class MoreManager {
    private MoreManager() {}

    /** Starts a catalogue load; call on the engine's thread. */
    public static native void NativeMoreSet(String osKey, String imgType, String country, String myPackage,
                                            String url, int screen, int noAutoShow);

    public static native void NativeInstallPackage(String packageName);
}
