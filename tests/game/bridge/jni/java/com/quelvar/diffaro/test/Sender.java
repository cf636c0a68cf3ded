package com.quelvar.diffaro.test;

import com.quelvar.diffaro.AppActivity;

/** Calls the activity's native methods from a thread of its own, as a service callback does. */
public final class Sender {
    private Sender() {}

    public static void enemyFromAnotherThread(String name, String nation) throws InterruptedException {
        Thread thread = new Thread(() -> {
            AppActivity.doneGooPlayEnemyName(name);
            AppActivity.doneGooPlayEnemyNation(nation);
            AppActivity.doneGooPlayMessage(new byte[] {'p', 7});
        }, "service-callback");
        thread.start();
        thread.join();
    }
}
