package com.quelvar.diffaro;

import com.quelvar.diffaro.desktop.DesktopJavaHost;
import com.quelvar.diffaro.desktop.OpponentScript;
import com.quelvar.util.CrossManager;
import com.quelvar.util.MoreManager;

import java.io.IOException;
import java.util.ArrayList;
import java.util.List;

/**
 * The activity on the desktop VM: the native methods the game library exports
 * for the activity, and main, which loads the library and runs the game's loop.
 */
public final class AppActivity {
    private static final String PACKAGE = "com.quelvar.diffaro";
    private static DesktopJavaHost host;

    private AppActivity() {}

    public static native void doneGooPlayMessage(byte[] message);
    public static native void doneCountryCode(int code);
    public static native void doneLangageCode(int code);
    public static native void doneVerCode(String version);
    public static native void doneGooPlayEnemyName(String name);
    public static native void doneGooPlayEnemyNation(String nation);
    public static native void doneGooPlayNation(String nation);

    /** The diffaro program's loop with this VM as the host; returns its exit code. */
    private static native int runDesktop(String[] args);

    public static void main(String[] args) {
        List<String> passed = new ArrayList<>();
        OpponentScript opponent = OpponentScript.none();
        boolean help = false;
        for (int i = 0; i < args.length; ++i) {
            if (args[i].equals("--opponent")) {
                if (i + 1 >= args.length) {
                    System.err.println("diffaro-jvm: --opponent needs a file");
                    System.exit(2);
                }
                try {
                    opponent = OpponentScript.read(args[++i]);
                } catch (IOException | IllegalArgumentException e) {
                    System.err.println("diffaro-jvm: " + e.getMessage());
                    System.exit(2);
                }
            } else {
                help |= args[i].equals("--help") || args[i].equals("-h");
                passed.add(args[i]);
            }
        }
        host = new DesktopJavaHost(opponent);
        Bridge.install(host);
        System.loadLibrary(System.getProperty("diffaro.library", "diffarojvm"));
        int code = runDesktop(passed.toArray(new String[0]));
        host.close();
        if (help) System.out.println("  --opponent FILE   (diffaro-jvm) what the match opponent sends on each request");
        System.out.flush();
        System.exit(code);
    }

    /**
     * Called by the native entry before the first scene: the host learns its folder and
     * the device, and reports the device and the promotion lists to the game.
     */
    static void hostStart(String dataDir, String country, int language, String languageCode, String version,
                          String crossUrl, String moreUrl) {
        host.start(dataDir, country, languageCode);
        host.called("com/quelvar/diffaro/AppActivity", "hostStart", dataDir, country, language, languageCode, version,
                    crossUrl, moreUrl);
        // The desktop has no numeric country code to give.
        doneCountryCode(0);
        doneLangageCode(language);
        doneVerCode(version);
        // The player's own flag in a match shows the reported country.
        doneGooPlayNation(country);
        // The column layout throughout: the cross list's picture member is the one for it.
        if (!crossUrl.isEmpty()) CrossManager.NativeCrossSet("AOS_PACKAGE", "webp", "IMG_URL_COL", 0, PACKAGE, crossUrl, 1);
        if (!moreUrl.isEmpty()) MoreManager.NativeMoreSet("AOS_PACKAGE", "webp", country, PACKAGE, moreUrl, 1, 0);
    }
}
