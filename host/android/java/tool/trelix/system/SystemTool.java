package tool.trelix.system;

import java.awt.Desktop;
import java.net.InetAddress;
import java.net.NetworkInterface;
import java.net.URI;
import java.nio.charset.StandardCharsets;
import java.security.MessageDigest;
import java.util.Enumeration;
import java.util.Locale;
import java.util.MissingResourceException;

/**
 * The host's system services, as native code calls them. The answers come from the machine the VM
 * runs on; a host replaces any of them with {@link #setBackend}. Pages open only for web and mail
 * addresses, through the desktop when the VM has one, and are logged otherwise.
 */
public final class SystemTool {
    /** What the system tool does; each method may be called from any thread. */
    public interface Backend {
        String getDeviceCode();

        String getLanguageTag();

        boolean getNetType();

        void viewRatePage();

        void toastText(String text);

        void openEmail(String address);

        void openHTTPPage(String url);
    }

    /** The machine's own answers. */
    public static class MachineBackend implements Backend {
        private static final String SALT = "orvane-device-code/1";

        @Override
        public String getDeviceCode() {
            // A salted hash, never a raw identifier of the machine or the user.
            String seed = SALT + "\n" + hostName() + "\n" + System.getProperty("user.name", "");
            try {
                byte[] digest = MessageDigest.getInstance("SHA-256").digest(seed.getBytes(StandardCharsets.UTF_8));
                StringBuilder hex = new StringBuilder();
                for (int i = 0; i < 16; ++i) hex.append(String.format("%02x", digest[i] & 0xff));
                return hex.toString();
            } catch (Exception e) {
                return "";
            }
        }

        @Override
        public String getLanguageTag() {
            return languageTagOf(Locale.getDefault());
        }

        @Override
        public boolean getNetType() {
            try {
                Enumeration<NetworkInterface> all = NetworkInterface.getNetworkInterfaces();
                while (all != null && all.hasMoreElements()) {
                    NetworkInterface n = all.nextElement();
                    if (n.isUp() && !n.isLoopback() && n.getInetAddresses().hasMoreElements()) return true;
                }
            } catch (Exception e) {
                // No interfaces to read: no network.
            }
            return false;
        }

        @Override
        public void viewRatePage() {
            System.out.println("SystemTool: the store's rating page");
        }

        @Override
        public void toastText(String text) {
            System.out.println("SystemTool toast: " + text);
        }

        @Override
        public void openEmail(String address) {
            if (address == null || address.isEmpty() || address.chars().anyMatch(c -> c < 0x20)) return;
            try {
                // The address is quoted into one mailto address; it cannot add headers or other parts.
                open(new URI("mailto", address, null), Desktop.Action.MAIL);
            } catch (Exception e) {
                System.out.println("SystemTool: not an e-mail address: " + address);
            }
        }

        @Override
        public void openHTTPPage(String url) {
            if (url == null || !(url.startsWith("http://") || url.startsWith("https://"))) return;
            try {
                open(new URI(url), Desktop.Action.BROWSE);
            } catch (Exception e) {
                System.out.println("SystemTool: not a web address: " + url);
            }
        }

        private static void open(URI uri, Desktop.Action action) {
            try {
                if (Desktop.isDesktopSupported() && Desktop.getDesktop().isSupported(action)) {
                    if (action == Desktop.Action.MAIL) {
                        Desktop.getDesktop().mail(uri);
                    } else {
                        Desktop.getDesktop().browse(uri);
                    }
                    return;
                }
                System.out.println("SystemTool: no desktop to open " + uri);
            } catch (Exception | LinkageError e) {
                System.out.println("SystemTool: cannot open " + uri + ": " + e);
            }
        }

        private static String hostName() {
            try {
                return InetAddress.getLocalHost().getHostName();
            } catch (Exception e) {
                return "";
            }
        }
    }

    private static volatile Backend backend = new MachineBackend();

    private SystemTool() {}

    public static void setBackend(Backend b) {
        backend = b != null ? b : new MachineBackend();
    }

    /** The game's language tag for a locale: three lowercase letters, "chs"/"cht" for Chinese. */
    public static String languageTagOf(Locale locale) {
        String language = locale.getLanguage();
        if (language.equals("zh")) {
            String region = locale.getCountry();
            String script = locale.getScript();
            boolean traditional = script.equals("Hant")
                    || region.equals("TW") || region.equals("HK") || region.equals("MO");
            return traditional ? "cht" : "chs";
        }
        try {
            String tag = locale.getISO3Language();
            return tag.length() == 3 ? tag : "eng";
        } catch (MissingResourceException e) {
            return "eng";
        }
    }

    public static String getDeviceCode() {
        return backend.getDeviceCode();
    }

    public static String getLanguageTag() {
        return backend.getLanguageTag();
    }

    public static boolean getNetType() {
        return backend.getNetType();
    }

    public static void viewRatePage() {
        backend.viewRatePage();
    }

    public static void toastText(String text) {
        backend.toastText(text);
    }

    public static void openEmail(String address) {
        backend.openEmail(address);
    }

    public static void openHTTPPage(String url) {
        backend.openHTTPPage(url);
    }
}
