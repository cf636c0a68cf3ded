package com.quelvar.diffaro;

/** The installed host; the static methods the library calls forward to it. */
public final class Bridge {
    private static volatile Host host;

    private Bridge() {}

    public static void install(Host installed) {
        host = installed;
    }

    /** The installed host, told of the call first; fails loudly when the app installed none. */
    public static Host called(String className, String method, Object... arguments) {
        Host current = host;
        if (current == null) throw new IllegalStateException("no Host installed");
        current.called(className, method, arguments);
        return current;
    }
}
