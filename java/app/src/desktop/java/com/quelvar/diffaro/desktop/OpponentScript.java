package com.quelvar.diffaro.desktop;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * What the match opponent's side sends when the game makes a request, read from a
 * file of lines "CODE ACTION ARGUMENT": message LETTER VALUE, nation CC,
 * enemy-name TEXT, enemy-nation CC. '#' starts a comment line.
 */
public final class OpponentScript {
    /** One answer: the action word and its argument text. */
    record Action(String kind, String argument) {}

    private final Map<Integer, List<Action>> byCode;

    private OpponentScript(Map<Integer, List<Action>> byCode) {
        this.byCode = byCode;
    }

    public static OpponentScript none() {
        return new OpponentScript(Map.of());
    }

    public static OpponentScript read(String file) throws IOException {
        Map<Integer, List<Action>> byCode = new HashMap<>();
        int number = 0;
        for (String line : Files.readAllLines(Path.of(file), StandardCharsets.UTF_8)) {
            ++number;
            String trimmed = line.strip();
            if (trimmed.isEmpty() || trimmed.startsWith("#")) continue;
            String[] words = trimmed.split(" ", 3);
            if (words.length < 3) throw new IllegalArgumentException(file + ":" + number + ": needs CODE ACTION ARGUMENT");
            int code;
            try {
                code = Integer.parseInt(words[0]);
            } catch (NumberFormatException e) {
                throw new IllegalArgumentException(file + ":" + number + ": " + words[0] + " is not a request code");
            }
            Action action = new Action(words[1], words[2]);
            if (!List.of("message", "nation", "enemy-name", "enemy-nation").contains(action.kind()))
                throw new IllegalArgumentException(file + ":" + number + ": unknown action " + action.kind());
            if (action.kind().equals("message")) message(action, file + ":" + number);
            byCode.computeIfAbsent(code, key -> new ArrayList<>()).add(action);
        }
        return new OpponentScript(byCode);
    }

    /** The two bytes of a message action; IllegalArgumentException when it has none. */
    static byte[] message(Action action, String where) {
        String[] words = action.argument().split(" ");
        if (words.length != 2 || words[0].length() != 1)
            throw new IllegalArgumentException(where + ": message needs a letter and a value");
        int value;
        try {
            value = Integer.parseInt(words[1]);
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException(where + ": message value " + words[1] + " is not a number");
        }
        if (value < -128 || value > 127) throw new IllegalArgumentException(where + ": message value out of -128..127");
        return new byte[] {(byte) words[0].charAt(0), (byte) value};
    }

    List<Action> answersTo(int code) {
        return byCode.getOrDefault(code, List.of());
    }

    boolean isEmpty() {
        return byCode.isEmpty();
    }
}
