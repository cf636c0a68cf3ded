package com.quelvar.diffaro;

/** Placement of the views the Java side draws over the game. */
public final class JniMethods {
    private JniMethods() {}

    public static void plusBtn_pos(float x, float unused1, float unused2, float y, float scaleX, float scaleY) {
        Bridge.called("com/quelvar/diffaro/JniMethods", "plusBtn_pos", x, unused1, unused2, y, scaleX, scaleY)
            .plusButton(x, unused1, unused2, y, scaleX, scaleY);
    }
}
