// The session's secret in memory: held in one place only, out of reach outside Read, and gone from
// the whole process once it is replaced, cleared or destroyed.
//
// The process's memory is read through /proc/self/mem, which also reads pages that are out of
// reach of the process's own loads (as a debugger or a core dump would), so "nowhere" means
// nowhere. The test keeps its secrets only masked, and wipes every plain copy it makes itself.
//
// Two ways the tests could make a copy of their own, which the scan could not tell from the
// holder's, and how they keep from it:
// - The first call of a function of another library goes through the dynamic linker (lazy
//   binding), whose trampoline saves every vector register on the stack below the caller
//   (xsavec) before it looks the function up. The C library's string copies keep what they
//   copied in registers ordinary code never touches (zmm16-31 where the processor has AVX-512):
//   the secret copied into the holder stays there, and the next first call writes it into the
//   unused stack, where the scan meets it. So each test first rehearses, with a decoy, every call
//   it makes (a holder and its reads, moves and wipes, and a whole scan): once bound, a function
//   is called directly, and no call goes through the dynamic linker while a secret is held.
// - The scan reads the process in pieces into a buffer of its own, and wipes each piece once it
//   has searched it, whatever it held (another secret, a copy another part of the process has):
//   a freed buffer keeps nothing for a later scan to meet. The address sanitizer's allocator
//   keeps freed memory as it was for a while, and the C library's may keep it in its heap.
#include "profile/guarded_secret.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using orv::GuardedSecret;

constexpr unsigned char kMascara = 0x5A;

// A secret that the test knows only masked: 32 random bytes.
struct Enmascarado {
  std::vector<unsigned char> bytes;
  Enmascarado() : bytes(2 * kMitad) {
    randombytes_buf(bytes.data(), bytes.size());
    // No byte equal to the mask: the plain secret then holds no zero byte.
    for (auto& b : bytes)
      if (b == kMascara) b ^= 1;
  }
  // Gives `holder` the plain secret and wipes the plain copy.
  void Entregar(GuardedSecret& holder) const {
    std::vector<unsigned char> plano(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) plano[i] = bytes[i] ^ kMascara;
    EXPECT_TRUE(holder.Assign(std::string_view(reinterpret_cast<const char*>(plano.data()), plano.size())));
    sodium_memzero(plano.data(), plano.size());
  }
  // Whether the whole secret lies at `p`.
  bool EsEn(const unsigned char* p) const { return MitadEn(p, 0) && MitadEn(p + kMitad, kMitad); }
  // Whether its half that begins at `desde` (0 or kMitad) lies at `p`. A copy that the allocator
  // took back has its first bytes overwritten by the allocator's own links: its second half is
  // still there.
  bool MitadEn(const unsigned char* p, std::size_t desde) const {
    for (std::size_t i = 0; i < kMitad; ++i)
      if ((p[i] ^ kMascara) != bytes[desde + i]) return false;
    return true;
  }
  static constexpr std::size_t kMitad = 16;
};

struct Tramo {
  std::uintptr_t inicio, fin;
  std::string permisos, nombre;
};

std::vector<Tramo> Tramos() {
  std::vector<Tramo> tramos;
  std::ifstream maps("/proc/self/maps");
  for (std::string linea; std::getline(maps, linea);) {
    std::istringstream l(linea);
    std::string rango, permisos, desplazamiento, dispositivo, inodo, nombre;
    l >> rango >> permisos >> desplazamiento >> dispositivo >> inodo;
    std::getline(l >> std::ws, nombre);
    const auto guion = rango.find('-');
    tramos.push_back({std::stoull(rango.substr(0, guion), nullptr, 16), std::stoull(rango.substr(guion + 1), nullptr, 16),
                      permisos, nombre});
  }
  return tramos;
}

// The permissions of the page that holds `p` ("---p" when out of reach), empty when unmapped.
std::string Permisos(const void* p) {
  const auto a = reinterpret_cast<std::uintptr_t>(p);
  for (const Tramo& t : Tramos())
    if (a >= t.inicio && a < t.fin) return t.permisos;
  return {};
}

// Every address of the process's memory where the secret, or either half of it, lies (the address
// where the whole secret would begin). Mappings of the kernel's own and the sanitizers' shadow
// (terabytes, never a secret's place) are passed over.
std::vector<std::uintptr_t> Apariciones(const Enmascarado& secreto) {
  std::set<std::uintptr_t> donde;
  const int mem = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (mem < 0) {
    ADD_FAILURE() << "/proc/self/mem cannot be read";
    return {};
  }
  constexpr std::size_t kTrozo = 1 << 20;
  constexpr std::size_t n = Enmascarado::kMitad;
  std::vector<unsigned char> buffer(kTrozo + n);
  for (const Tramo& t : Tramos()) {
    if (t.nombre == "[vvar]" || t.nombre == "[vsyscall]" || t.nombre == "[vvar_vclock]") continue;
    if (t.fin - t.inicio > (std::uintptr_t{1} << 30)) continue;
    for (std::uintptr_t a = t.inicio; a < t.fin; a += kTrozo) {
      // Each piece overlaps the next by a half's length, so that none is cut in two.
      const std::size_t pedir = static_cast<std::size_t>(std::min<std::uintptr_t>(kTrozo + n, t.fin - a));
      const ssize_t leidos = ::pread(mem, buffer.data(), pedir, static_cast<off_t>(a));
      if (leidos < static_cast<ssize_t>(n)) continue;
      const std::size_t ultimo = std::min(static_cast<std::size_t>(leidos) - n, kTrozo - 1);
      // Where each half's first byte lies, then the whole half.
      for (const std::size_t desde : {std::size_t{0}, n}) {
        const int primero = secreto.bytes[desde] ^ kMascara;
        for (const unsigned char* p = buffer.data();;) {
          p = static_cast<const unsigned char*>(std::memchr(p, primero, buffer.data() + ultimo + 1 - p));
          if (!p) break;
          if (secreto.MitadEn(p, desde)) donde.insert(a + static_cast<std::uintptr_t>(p - buffer.data()) - desde);
          ++p;
        }
      }
      // The copy this search made, whatever it holds: this secret, another one, or a copy some
      // other part of the process has (a later scan would meet it in the heap that holds this
      // buffer).
      sodium_memzero(buffer.data(), static_cast<std::size_t>(leidos));
    }
  }
  ::close(mem);
  return {donde.begin(), donde.end()};
}

bool Dentro(std::uintptr_t a, const GuardedSecret& s) {
  const auto r = reinterpret_cast<std::uintptr_t>(s.Region());
  return s.Region() && a >= r && a < r + s.Size();
}

// Whether this process can read its own pages that are out of reach through /proc/self/mem (a
// kernel may forbid it): the scans see the holder's region, and every other place, only so.
bool LeePaginasFueraDeAlcance() {
  const long pagina = ::sysconf(_SC_PAGESIZE);
  void* p = ::mmap(nullptr, static_cast<std::size_t>(pagina), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
  bool lee = false;
  const int mem = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (mem >= 0) {
    unsigned char byte = 1;
    lee = ::pread(mem, &byte, 1, static_cast<off_t>(reinterpret_cast<std::uintptr_t>(p))) == 1 && byte == 0;
    ::close(mem);
  }
  ::munmap(p, static_cast<std::size_t>(pagina));
  return lee;
}

// Every call the tests make with a secret held, made once with a decoy before any is handed over
// (see the top of this file): a holder given a decoy, read (nested too), compared, moved, assigned
// by move, cleared and destroyed, and a whole scan for the decoy (which meets it, and reads every
// other piece without it). Where the scan finds the decoy is not judged: the rehearsal binds the
// calls, and may leave copies of the decoy as it does. Once a process; empty when the scans can
// work, else why they cannot.
const std::string& EnsayoGeneral() {
  static const std::string porque = []() -> std::string {
    if (!LeePaginasFueraDeAlcance())
      return "this system does not let a process read its own pages that are out of reach through "
             "/proc/self/mem, and the tests see the secret's region, and every other place, only so";
    const Enmascarado senuelo;
    GuardedSecret a;
    senuelo.Entregar(a);
    Apariciones(senuelo);
    a.Read([&](std::string_view v) {
      a.Read([&](std::string_view w) { EXPECT_EQ(w.data(), v.data()); });
      EXPECT_EQ(Permisos(a.Region()).substr(0, 3), "r--");
    });
    a.Equals("señuelo");
    GuardedSecret b(std::move(a));
    GuardedSecret c;
    senuelo.Entregar(c);
    c = std::move(b);
    c.Clear();
    EXPECT_EQ(Permisos(c.Region()), "");
    return {};
  }();
  return porque;
}

TEST(GuardedSecret, HoldsItsSecretInOnePlaceOutOfReachButWhileItIsRead) {
  if (!EnsayoGeneral().empty()) GTEST_SKIP() << EnsayoGeneral();
  const Enmascarado secreto;
  GuardedSecret s;
  EXPECT_FALSE(s.Held());
  secreto.Entregar(s);
  ASSERT_TRUE(s.Held());
  EXPECT_EQ(s.Size(), 32u);

  const auto donde = Apariciones(secreto);
  ASSERT_EQ(donde.size(), 1u) << "the secret lies in more places than its own";
  EXPECT_TRUE(Dentro(donde[0], s));
  EXPECT_EQ(Permisos(s.Region()).substr(0, 3), "---") << "readable outside Read";

  std::string dentro;
  bool leido = false;
  s.Read([&](std::string_view v) {
    dentro = Permisos(s.Region()).substr(0, 3);
    // A nested read keeps it readable until the outer one ends.
    s.Read([&](std::string_view w) { leido = w.data() == v.data() && secreto.EsEn(reinterpret_cast<const unsigned char*>(w.data())); });
    EXPECT_EQ(Permisos(s.Region()).substr(0, 3), "r--");
  });
  EXPECT_EQ(dentro, "r--");
  EXPECT_TRUE(leido);
  EXPECT_EQ(Permisos(s.Region()).substr(0, 3), "---");
}

TEST(GuardedSecret, ReplacedClearedMovedOrDestroyedItIsNowhereInTheProcess) {
  if (!EnsayoGeneral().empty()) GTEST_SKIP() << EnsayoGeneral();
  const Enmascarado primero, segundo;
  const void* region = nullptr;
  {
    GuardedSecret s;
    primero.Entregar(s);
    region = s.Region();
    segundo.Entregar(s);
    EXPECT_TRUE(Apariciones(primero).empty()) << "the replaced secret is still in memory";
    ASSERT_EQ(Apariciones(segundo).size(), 1u);
    EXPECT_EQ(Permisos(region), "") << "the replaced secret's pages are still mapped";

    // Moved: still in one place, the one it had; the holder moved from holds nothing.
    const void* antes = s.Region();
    GuardedSecret movido(std::move(s));
    EXPECT_FALSE(s.Held());
    EXPECT_EQ(movido.Region(), antes);
    const auto donde = Apariciones(segundo);
    ASSERT_EQ(donde.size(), 1u);
    EXPECT_TRUE(Dentro(donde[0], movido));

    GuardedSecret otro;
    primero.Entregar(otro);
    otro = std::move(movido);  // the one it held goes
    EXPECT_TRUE(Apariciones(primero).empty());
    EXPECT_EQ(Apariciones(segundo).size(), 1u);
    region = otro.Region();
  }
  EXPECT_TRUE(Apariciones(segundo).empty()) << "the destroyed holder left its secret behind";
  EXPECT_EQ(Permisos(region), "");

  GuardedSecret s;
  primero.Entregar(s);
  s.Clear();
  EXPECT_FALSE(s.Held());
  EXPECT_EQ(s.Size(), 0u);
  EXPECT_TRUE(Apariciones(primero).empty()) << "the cleared secret is still in memory";
}

TEST(GuardedSecret, ComparesWithoutReturningTheSecret) {
  GuardedSecret s;
  EXPECT_FALSE(s.Equals(""));  // nothing held is no secret, not an empty one
  ASSERT_TRUE(s.Assign(""));
  EXPECT_TRUE(s.Held());
  EXPECT_TRUE(s.Equals(""));
  EXPECT_FALSE(s.Equals("x"));
  ASSERT_TRUE(s.Assign("contraseña"));
  const struct {
    const char* candidato;
    bool igual;
  } casos[] = {{"contraseña", true}, {"contraseñ", false}, {"contraseñas", false}, {"Contraseña", false}, {"", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.candidato);
    EXPECT_EQ(s.Equals(c.candidato), c.igual);
  }
  std::string leido;
  s.Read([&](std::string_view v) { leido = v; });
  EXPECT_EQ(leido, "contraseña");
  EXPECT_EQ(Permisos(s.Region()).substr(0, 3), "---");
}

}  // namespace
