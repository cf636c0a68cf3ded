package com.quelvar.diffaro;

/** The installed host; the static methods the library calls forward to it. */
public final class Bridge {
    private static volatile Host host;

    private Bridge() {}

    public static void install(Host installed) {
        host = installed;
    }

    /** The installed host; fails loudly when the app forgot to install one. */
    public static Host host() {
        Host current = host;
        if (current == null) throw new IllegalStateException("no Host installed");
        return current;
    }
}
