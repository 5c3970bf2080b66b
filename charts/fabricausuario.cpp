/*
 * The factory is one atomic pointer shared by every thread, while user requests are counted per
 * thread, so nested CPeticionUsuario objects keep Activa true until the outermost ends.
 */
#include "charts/fabricausuario.h"

#include <atomic>

namespace {

std::atomic<CFabricaUsuario*> g_fabrica{nullptr};
thread_local int t_nPeticionesUsuario = 0;

}  // namespace

CFabricaUsuario::~CFabricaUsuario() = default;

void SetFabricaUsuario(CFabricaUsuario* pFabrica) { g_fabrica.store(pFabrica); }

CFabricaUsuario* GetFabricaUsuario() { return g_fabrica.load(); }

CPeticionUsuario::CPeticionUsuario() { ++t_nPeticionesUsuario; }

CPeticionUsuario::~CPeticionUsuario() { --t_nPeticionesUsuario; }

bool CPeticionUsuario::Activa() { return t_nPeticionesUsuario > 0; }
