// The player's eye on an X display: a process of its own that reads the screen, as the server
// holds it, and tells the moment a picture the benchmark expects is there, so a frame is timed when
// it reached the server rather than when its program sent it. Modes:
// - `grab FILE`: keeps the whole screen in FILE (width, height, then the pixels, 32 bits each);
// - `watch TIMEOUT_MS STAGE...`, each STAGE `match|leave FRACTION FROM[,FROM...] TO[,TO...]`: the
//   stages are watched in turn. A stage looks at the pixels that stand still in all its TO pictures
//   and in all its FROM pictures and differ between the two (the rest moves, or says nothing); it
//   is seen when at least FRACTION of them equal the TO picture (`match`), or differ from the
//   FROM picture (`leave`: the first frame that draws something new there). Prints "ready" once
//   it watches, "seen I NS" when stage I is seen (NS on the monotonic clock, once the frame was
//   read back from the server), and "unseen I" when TIMEOUT_MS passes first.
// Only a few small tiles where most of those pixels lie are read, a millisecond apart, so the
// watching adds little to the server's work while the program under watch runs.

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

long long monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

struct Screen {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    int width = 0, height = 0;
};

// The pixels of a rectangle of the screen (the 24-bit depth's 32-bit pixels, padding masked off).
Picture grab(const Screen& screen, int x, int y, int w, int h)
{
    Picture picture;
    auto cookie = xcb_get_image(screen.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen.root, std::int16_t(x),
                                std::int16_t(y), std::uint16_t(w), std::uint16_t(h), ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(screen.connection, cookie, nullptr);
    if (!reply) return picture;
    picture.width = w;
    picture.height = h;
    picture.pixels.resize(std::size_t(w) * std::size_t(h));
    const int length = xcb_get_image_data_length(reply);
    if (length >= int(picture.pixels.size() * 4)) std::memcpy(picture.pixels.data(), xcb_get_image_data(reply), picture.pixels.size() * 4);
    for (auto& p : picture.pixels) p &= 0xffffff;
    std::free(reply);
    return picture;
}

bool save(const Picture& picture, const std::string& file)
{
    std::ofstream out(file, std::ios::binary);
    const std::int32_t size[2] = {picture.width, picture.height};
    out.write(reinterpret_cast<const char*>(size), sizeof size);
    out.write(reinterpret_cast<const char*>(picture.pixels.data()), std::streamsize(picture.pixels.size() * 4));
    return bool(out);
}

Picture load(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    Picture picture;
    std::int32_t size[2] = {0, 0};
    in.read(reinterpret_cast<char*>(size), sizeof size);
    if (!in || size[0] <= 0 || size[1] <= 0) return {};
    picture.width = size[0];
    picture.height = size[1];
    picture.pixels.resize(std::size_t(size[0]) * std::size_t(size[1]));
    in.read(reinterpret_cast<char*>(picture.pixels.data()), std::streamsize(picture.pixels.size() * 4));
    return in ? picture : Picture{};
}

std::vector<Picture> loadAll(const std::string& list)
{
    std::vector<Picture> out;
    std::stringstream files(list);
    for (std::string file; std::getline(files, file, ',');) out.push_back(load(file));
    return out;
}

// A small rectangle of the screen read at each look, and the pixels of it the stage judges by.
struct Tile {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<std::pair<int, int>> points;  // in screen coordinates
};

struct Stage {
    bool match = true;
    double fraction = 1;
    Picture from, to;  // the first of each
    std::vector<Tile> tiles;
    std::size_t points = 0;
};

constexpr int tileWidth = 64;
constexpr int tileHeight = 24;
constexpr std::size_t mostTiles = 24;

// Builds a stage's tiles: in each row of tiles the one holding most of the judged pixels, and of
// those rows the `mostTiles` with most. Rows spread the tiles over the whole picture, so a part
// drawn late (a menu's last row) is looked at too.
bool prepare(Stage& stage, const std::vector<Picture>& from, const std::vector<Picture>& to)
{
    if (from.empty() || to.empty()) return false;
    const int w = to[0].width, h = to[0].height;
    for (const auto* set : {&from, &to})
        for (const Picture& p : *set)
            if (p.width != w || p.height != h) return false;
    stage.from = from[0];
    stage.to = to[0];
    std::vector<Tile> best;
    for (int ty = 0; ty < h; ty += tileHeight) {
        Tile rowBest;
        for (int tx = 0; tx < w; tx += tileWidth) {
            Tile tile{tx, ty, std::min(tileWidth, w - tx), std::min(tileHeight, h - ty), {}};
            for (int y = ty; y < ty + tile.h; ++y)
                for (int x = tx; x < tx + tile.w; ++x) {
                    const std::uint32_t target = to[0].at(x, y), source = from[0].at(x, y);
                    if (target == source) continue;
                    bool still = true;
                    for (const Picture& p : to) still = still && p.at(x, y) == target;
                    for (const Picture& p : from) still = still && p.at(x, y) == source;
                    if (still) tile.points.emplace_back(x, y);
                }
            if (tile.points.size() > rowBest.points.size()) rowBest = std::move(tile);
        }
        if (rowBest.points.size() >= 16) best.push_back(std::move(rowBest));
    }
    std::sort(best.begin(), best.end(), [](const Tile& a, const Tile& b) { return a.points.size() > b.points.size(); });
    if (best.size() > mostTiles) best.resize(mostTiles);
    for (const Tile& t : best) stage.points += t.points.size();
    stage.tiles = std::move(best);
    return stage.points > 0;
}

// The share of the stage's pixels that show what it waits for, in one look.
double look(const Screen& screen, const Stage& stage)
{
    std::vector<xcb_get_image_cookie_t> cookies;
    for (const Tile& t : stage.tiles)
        cookies.push_back(xcb_get_image(screen.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen.root, std::int16_t(t.x),
                                        std::int16_t(t.y), std::uint16_t(t.w), std::uint16_t(t.h), ~0u));
    std::size_t showing = 0;
    for (std::size_t i = 0; i < stage.tiles.size(); ++i) {
        const Tile& t = stage.tiles[i];
        xcb_get_image_reply_t* reply = xcb_get_image_reply(screen.connection, cookies[i], nullptr);
        if (!reply) continue;
        const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
        if (xcb_get_image_data_length(reply) >= t.w * t.h * 4)
            for (const auto& [x, y] : t.points) {
                const std::uint32_t now = data[(y - t.y) * t.w + (x - t.x)] & 0xffffff;
                showing += stage.match ? now == stage.to.at(x, y) : now != stage.from.at(x, y);
            }
        std::free(reply);
    }
    return double(showing) / double(stage.points);
}

int usage()
{
    std::fprintf(stderr, "usage: screen_watcher grab FILE | watch TIMEOUT_MS (match|leave FRACTION FROM TO)...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return usage();
    Screen screen;
    int number = 0;
    screen.connection = xcb_connect(nullptr, &number);
    if (xcb_connection_has_error(screen.connection)) {
        std::fprintf(stderr, "screen_watcher: no display\n");
        return 2;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(screen.connection));
    for (int i = 0; i < number && it.rem; ++i) xcb_screen_next(&it);
    screen.root = it.data->root;
    screen.width = it.data->width_in_pixels;
    screen.height = it.data->height_in_pixels;

    const std::string mode = argv[1];
    if (mode == "grab") return save(grab(screen, 0, 0, screen.width, screen.height), argv[2]) ? 0 : 1;
    if (mode != "watch" || (argc - 3) % 4 != 0) return usage();
    const long long deadline = monotonicNs() + std::atoll(argv[2]) * 1000000LL;
    std::vector<Stage> stages;
    for (int i = 3; i + 3 < argc; i += 4) {
        Stage stage;
        stage.match = std::strcmp(argv[i], "match") == 0;
        stage.fraction = std::atof(argv[i + 1]);
        if (!prepare(stage, loadAll(argv[i + 2]), loadAll(argv[i + 3]))) {
            std::fprintf(stderr, "screen_watcher: stage %zu has nothing to watch\n", stages.size());
            return 2;
        }
        stages.push_back(std::move(stage));
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (std::size_t i = 0; i < stages.size(); ++i) {
        for (;;) {
            if (look(screen, stages[i]) >= stages[i].fraction) {
                std::printf("seen %zu %lld\n", i, monotonicNs());
                std::fflush(stdout);
                break;
            }
            if (monotonicNs() > deadline) {
                std::printf("unseen %zu\n", i);
                std::fflush(stdout);
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    xcb_disconnect(screen.connection);
    return 0;
}
