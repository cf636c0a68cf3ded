package com.quelvar.diffaro;

/**
 * What the game library asks of the platform, one method per outbound call.
 * The desktop VM and the Android app each install their own.
 */
public interface Host {
    /** Every call from native code, as it arrived (for logs). */
    default void called(String className, String method, Object... arguments) {}

    void request(int code, int value, int value2);
    /** Requests that submit a number: leaderboard scores and the step achievement. */
    void numberRequest(int code, int value, int value2);
    void screenName(String screen);
    void event(String area, String action, String label);
    void saveGame(int kind, String name, String path);
    /** Writes the saved game into path and answers with message 'v'. */
    void loadGame(int kind, String name, String path);
    void toast(String text);
    /** The store page of another app chosen on the more-games page. */
    void openGame(String target);
    /** Where the plus button goes over the main menu, in screen pixels. */
    void plusButton(float x, float unused1, float unused2, float y, float scaleX, float scaleY);

    String country();
    String language();
    void subscribeTopic(String topic);
    void unsubscribeTopic(String topic);
    void openStore(int kind, String target);
    void crossAnalytics(String first, String second);
}
