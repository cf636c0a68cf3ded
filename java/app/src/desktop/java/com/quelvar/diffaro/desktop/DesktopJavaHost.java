package com.quelvar.diffaro.desktop;

import com.quelvar.diffaro.AppActivity;
import com.quelvar.diffaro.Host;

import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.Set;
import java.util.TreeSet;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ScheduledThreadPoolExecutor;
import java.util.concurrent.TimeUnit;

/**
 * The desktop VM's stand-in for the phone's services. Sign-in answers 'g', the saved
 * game is copied to and from "cloud/" in the data directory and answers 'v', the rest
 * is printed on standard error. Answers come from a service thread a moment later,
 * as the phone's service callbacks do; the native methods hand them to the engine.
 */
public final class DesktopJavaHost implements Host, AutoCloseable {
    private static final long ANSWER_DELAY_MS = 100;

    private final PrintStream out = new PrintStream(new FileOutputStream(FileDescriptor.err), true,
                                                    StandardCharsets.UTF_8);
    private final ScheduledExecutorService service;
    private final OpponentScript opponent;
    private final Set<String> topics = new TreeSet<>();
    private Path dataDir = Path.of(".");
    private String country = "";
    private String language = "";
    private CallLog calls;

    public DesktopJavaHost(OpponentScript opponent) {
        this.opponent = opponent;
        ScheduledThreadPoolExecutor executor = new ScheduledThreadPoolExecutor(1, work -> {
            Thread thread = new Thread(work, "games-service");
            thread.setDaemon(true);
            return thread;
        });
        executor.setExecuteExistingDelayedTasksAfterShutdownPolicy(false);
        service = executor;
    }

    /** Before the first call: the data directory (ends in "/") and the device. */
    public void start(String dataDirectory, String deviceCountry, String deviceLanguage) {
        dataDir = Path.of(dataDirectory);
        country = deviceCountry;
        language = deviceLanguage;
        calls = new CallLog(dataDir.resolve("java-calls.jsonl"));
    }

    @Override
    public void close() {
        service.shutdownNow();
        try {
            service.awaitTermination(5, TimeUnit.SECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    @Override
    public void called(String className, String method, Object... arguments) {
        if (calls != null) calls.append(className, method, arguments);
    }

    @Override
    public void request(int code, int value, int value2) {
        out.println("JAVA: request " + code + " " + value + " " + value2);
        if (code == 40) answer('g', 1);
        else if (code == 41) answer('g', 0);
        for (OpponentScript.Action action : opponent.answersTo(code)) service.execute(() -> play(action));
        if (isMatchCode(code) && opponent.isEmpty()) out.println("JAVA: no games service here (--opponent FILE plays one)");
    }

    @Override
    public void numberRequest(int code, int value, int value2) {
        if (code == 73) out.println("JAVA: leaderboard TimeRightNum " + value);
        else if (code == 74) out.println("JAVA: leaderboard MultiPoint " + value);
        else if (code == 76) out.println("JAVA: achievement " + value + " steps " + value2);
        else out.println("JAVA: number request " + code + " " + value + " " + value2);
        for (OpponentScript.Action action : opponent.answersTo(code)) service.execute(() -> play(action));
    }

    @Override
    public void screenName(String screen) {
        out.println("JAVA: analytics screen " + screen);
    }

    @Override
    public void event(String area, String action, String label) {
        out.println("JAVA: analytics event " + area + " " + action + " " + label);
    }

    @Override
    public void saveGame(int kind, String name, String path) {
        try {
            copy(Path.of(path), cloud(name));
            out.println("JAVA: saved game " + name + " uploaded");
        } catch (IOException | IllegalArgumentException e) {
            out.println("JAVA: cannot upload " + name + ": " + e.getMessage());
        }
    }

    @Override
    public void loadGame(int kind, String name, String path) {
        // Copied now, on the engine's thread, so the game never writes the file at the same time.
        boolean loaded = false;
        try {
            Path copy = cloud(name);
            if (Files.isRegularFile(copy)) {
                copy(copy, Path.of(path));
                loaded = true;
            }
        } catch (IOException | IllegalArgumentException e) {
            out.println("JAVA: cannot load " + name + ": " + e.getMessage());
        }
        out.println("JAVA: saved game " + name + (loaded ? " loaded" : " has no cloud copy"));
        answer('v', loaded ? 0 : 1);
    }

    @Override
    public void toast(String text) {
        out.println("JAVA: toast " + text);
    }

    @Override
    public void openGame(String target) {
        out.println("JAVA: store page " + target);
    }

    @Override
    public void plusButton(float x, float unused1, float unused2, float y, float scaleX, float scaleY) {
        out.println("JAVA: plus button at " + x + ", " + y);
    }

    @Override
    public String country() {
        return country;
    }

    @Override
    public String language() {
        return language;
    }

    @Override
    public void subscribeTopic(String topic) {
        topics.add(topic);
        out.println("JAVA: push topics " + topics);
    }

    @Override
    public void unsubscribeTopic(String topic) {
        topics.remove(topic);
        out.println("JAVA: push topics " + topics);
    }

    @Override
    public void openStore(int kind, String target) {
        out.println("JAVA: store page " + target);
    }

    @Override
    public void crossAnalytics(String first, String second) {
        out.println("JAVA: analytics event " + first + " " + second);
    }

    private static boolean isMatchCode(int code) {
        return code == 52 || code == 60 || code == 61 || code == 64;
    }

    // The cloud copy of a saved game; its name must stay inside the cloud folder.
    private Path cloud(String name) {
        if (name.isEmpty() || name.contains("/") || name.contains("\\") || name.startsWith("."))
            throw new IllegalArgumentException("saved game name " + name + " is not a plain file name");
        return dataDir.resolve("cloud").resolve(name);
    }

    // Whole-file copy through a temporary file, so a reader never sees half a file.
    private static void copy(Path from, Path to) throws IOException {
        Files.createDirectories(to.getParent());
        Path partial = to.resolveSibling(to.getFileName() + ".partial");
        Files.copy(from, partial, StandardCopyOption.REPLACE_EXISTING);
        Files.move(partial, to, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
    }

    private void answer(char kind, int value) {
        service.schedule(() -> AppActivity.doneGooPlayMessage(new byte[] {(byte) kind, (byte) value}),
                         ANSWER_DELAY_MS, TimeUnit.MILLISECONDS);
    }

    private void play(OpponentScript.Action action) {
        switch (action.kind()) {
            case "message" -> AppActivity.doneGooPlayMessage(OpponentScript.message(action, "opponent"));
            case "nation" -> AppActivity.doneGooPlayNation(action.argument());
            case "enemy-name" -> AppActivity.doneGooPlayEnemyName(action.argument());
            case "enemy-nation" -> AppActivity.doneGooPlayEnemyNation(action.argument());
            default -> out.println("JAVA: unknown opponent action " + action.kind());
        }
    }
}
