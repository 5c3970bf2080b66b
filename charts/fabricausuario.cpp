#include "charts/fabricausuario.h"

#include <atomic>

namespace {

std::atomic<CFabricaUsuario*> g_fabrica{nullptr};

}  // namespace

CFabricaUsuario::~CFabricaUsuario() = default;

void SetFabricaUsuario(CFabricaUsuario* pFabrica) { g_fabrica.store(pFabrica); }

CFabricaUsuario* GetFabricaUsuario() { return g_fabrica.load(); }
