package sdk.group.leaderboard;

import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

/**
 * The host's leaderboard service. Without a backend of the host's it keeps each board's best score
 * for the life of the VM and prints it when the board is opened.
 */
public final class LeaderBoard {
    /** What the leaderboard does; called from any thread. */
    public interface Backend {
        void uploadScore(int score, String boardId);

        void openBoards(String boardId);
    }

    /** Best scores in memory. */
    public static class LocalBackend implements Backend {
        private final Map<String, Integer> best = new ConcurrentHashMap<>();

        @Override
        public void uploadScore(int score, String boardId) {
            best.merge(boardId, score, Math::max);
        }

        @Override
        public void openBoards(String boardId) {
            System.out.println("LeaderBoard " + boardId + ": best " + best.getOrDefault(boardId, 0));
        }

        public int best(String boardId) {
            return best.getOrDefault(boardId, -1);
        }
    }

    private static volatile Backend backend = new LocalBackend();

    private LeaderBoard() {}

    public static void setBackend(Backend b) {
        backend = b != null ? b : new LocalBackend();
    }

    public static void uploadScore(int score, String boardId) {
        backend.uploadScore(score, boardId);
    }

    public static void openBoards(String boardId) {
        backend.openBoards(boardId);
    }
}
