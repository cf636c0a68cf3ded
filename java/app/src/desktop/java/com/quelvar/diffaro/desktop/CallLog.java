package com.quelvar.diffaro.desktop;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;

/** "java-calls.jsonl": one JSON line (class, method, arguments) per call from native code. */
final class CallLog {
    private final Path path;

    CallLog(Path path) {
        this.path = path;
    }

    synchronized void append(String className, String method, Object... arguments) {
        StringBuilder line = new StringBuilder("{\"class\":");
        quote(line, className);
        line.append(",\"method\":");
        quote(line, method);
        line.append(",\"arguments\":[");
        for (int i = 0; i < arguments.length; ++i) {
            if (i > 0) line.append(',');
            Object argument = arguments[i];
            if (argument == null) line.append("null");
            else if (argument instanceof String text) quote(line, text);
            else line.append(argument);
        }
        line.append("]}\n");
        try (OutputStream out = Files.newOutputStream(path, StandardOpenOption.CREATE, StandardOpenOption.APPEND)) {
            out.write(line.toString().getBytes(StandardCharsets.US_ASCII));
        } catch (IOException e) {
            System.err.println("JAVA: cannot append to " + path + ": " + e.getMessage());
        }
    }

    // ASCII only: everything else as \\u escapes, so even an unpaired surrogate is kept exactly.
    private static void quote(StringBuilder out, String text) {
        out.append('"');
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            if (c == '"' || c == '\\') out.append('\\').append(c);
            else if (c < 0x20 || c > 0x7e) out.append(String.format("\\u%04x", (int) c));
            else out.append(c);
        }
        out.append('"');
    }
}
