package com.quelvar.diffaro;

import java.util.ArrayList;
import java.util.List;

/**
 * Stands in for the app's NetworkJNI with faults: doJniMessageInt is missing,
 * doGameCall takes an int, doAnalytics_ScreenName throws. The rest record what arrived.
 */
public final class NetworkJNI {
    public static final List<String> calls = new ArrayList<>();
    /** The UTF-16 code units of the last toast, as hex words ("d55c d83c dfae"). */
    public static String lastToastUnits = "";
    public static int toastCount;

    private NetworkJNI() {}

    public static void reset() {
        calls.clear();
        lastToastUnits = "";
        toastCount = 0;
    }

    public static void doJniMessage(int code, int value, int value2) {
        calls.add("doJniMessage " + code + " " + value + " " + value2);
    }

    public static void doAnalytics_Event(String area, String action, String label) {
        calls.add("doAnalytics_Event " + area + " " + action + " " + label);
    }

    public static void doAnalytics_ScreenName(String screen) {
        throw new IllegalStateException("no analytics for " + screen);
    }

    public static void doGameCall(int target) {
        calls.add("doGameCall " + target);
    }

    public static void doMsgToast(String text) {
        StringBuilder units = new StringBuilder();
        for (int i = 0; i < text.length(); ++i) {
            if (i > 0) units.append(' ');
            units.append(String.format("%04x", (int) text.charAt(i)));
        }
        lastToastUnits = units.toString();
        ++toastCount;
    }
}
