// The process-wide use counts behind sdl_acquire, sdl_release and
// SharedLibrary (see sdl_users.h for why they exist).
#include "platform/sdl_users.h"

#include <mutex>

namespace {

std::recursive_mutex& users_lock() {
    static std::recursive_mutex lock;
    return lock;
}

int64_t g_subsystem_users[32] = {};  // indexed by the flag's bit number

int bit_of(Uint32 flag) { return __builtin_ctz(flag); }

// Starts one subsystem bit for one more user.
bool acquire_one(int bit) {
    int64_t& users = g_subsystem_users[bit];
    if (users == 0) {
        SDL_SetMainReady();
        if (SDL_InitSubSystem(Uint32{1} << bit) != 0) return false;
    }
    ++users;
    return true;
}

void release_one(int bit) {
    int64_t& users = g_subsystem_users[bit];
    if (users == 0) return;
    if (--users == 0) SDL_QuitSubSystem(Uint32{1} << bit);
}

}  // namespace

bool sdl_acquire(Uint32 flags) {
    std::lock_guard<std::recursive_mutex> hold(users_lock());
    Uint32 taken = 0;
    for (Uint32 rest = flags; rest != 0; rest &= rest - 1) {
        const int bit = bit_of(rest);
        if (!acquire_one(bit)) {
            sdl_release(taken);
            return false;
        }
        taken |= Uint32{1} << bit;
    }
    return true;
}

// Releases the highest bit first: the reverse of the order of acquiring.
void sdl_release(Uint32 flags) {
    std::lock_guard<std::recursive_mutex> hold(users_lock());
    while (flags != 0) {
        const int bit = 31 - __builtin_clz(flags);
        release_one(bit);
        flags &= ~(Uint32{1} << bit);
    }
}

int64_t sdl_users(Uint32 flag) {
    if (flag == 0) return 0;
    std::lock_guard<std::recursive_mutex> hold(users_lock());
    return g_subsystem_users[bit_of(flag)];
}

bool SharedLibrary::acquire() {
    std::lock_guard<std::recursive_mutex> hold(users_lock());
    if (users_ == 0 && !start_()) return false;
    ++users_;
    return true;
}

void SharedLibrary::release() {
    std::lock_guard<std::recursive_mutex> hold(users_lock());
    if (users_ == 0) return;
    if (--users_ == 0) stop_();
}

int64_t SharedLibrary::users() const {
    std::lock_guard<std::recursive_mutex> hold(users_lock());
    return users_;
}
