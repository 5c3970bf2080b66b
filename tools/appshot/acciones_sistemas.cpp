// The actions of appshot for trading systems:
//
//   add-system cruce FAST SLOW     the crossover system (tools/cruce, a developer stand-in for a
//                                  user trading system) on the price series of the active sheet,
//                                  inserted as a user inserts a system: the systems' dialog, the
//                                  item "Cruce" chosen in its list, FAST and SLOW typed into its
//                                  rows "Rápida" and "Lenta", and "Aceptar"
//
// The stand-in reaches the chart through the seam user programming uses. The first add-system of a
// run adds to the catalog of the scratch application directory a user trading-system item "Cruce"
// (the price series, then the two whole-number lengths, both optimisable) and saves the catalog,
// and registers a user factory that makes the stand-in for that item and hands every other item to
// the factory user programming registered at start-up. The stand-in runs no worker thread: the
// chart calculates it on its own thread.
#include "app/halvarinapp.h"
#include "catalogs/admcatalogo.h"
#include "charts/fabricausuario.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphview.h"
#include "cruce/sistemacruce.h"
#include "guion.h"
#include "statistics/estadistica.h"
#include "utilkit/appdir.h"

#include <memory>
#include <strings.h>

namespace orv::appshot {
namespace {

// Makes the stand-in for the catalog item "Cruce"; everything else goes to the factory that was
// registered before it (null: nothing else is made).
class CFabricaCruce : public CFabricaUsuario {
public:
  explicit CFabricaCruce(CFabricaUsuario* pOtra) : m_pOtra(pOtra) {}

  CFuenteDatos* CrearOsciladorVba(const CString& nombre, const CString& progId, CAdmGraficoAbstract* pGrafico,
                                  CFuenteDatos* pEntrada) override {
    return m_pOtra ? m_pOtra->CrearOsciladorVba(nombre, progId, pGrafico, pEntrada) : nullptr;
  }
  CFuenteDatos* CrearPainbarVba(const CString& codigo, const CString& progId, CAdmGraficoAbstract* pGrafico,
                                CFuenteDatos* pEntrada) override {
    return m_pOtra ? m_pOtra->CrearPainbarVba(codigo, progId, pGrafico, pEntrada) : nullptr;
  }
  CFuenteDatos* CrearSistemaVba(const CString& codigo, CFuenteDatos* pEntrada, const CString& progId, int nReservado,
                                CEstadistica* pEstadistica, CAdmGraficoAbstract* pGrafico) override {
    // The statistics calculator becomes the system's, as it becomes a user system's.
    if (codigo.CompareNoCase(CSistemaCruce::NOMBRE) == 0)
      return new CSistemaCruce(pEntrada, 0, pEstadistica);
    return m_pOtra ? m_pOtra->CrearSistemaVba(codigo, pEntrada, progId, nReservado, pEstadistica, pGrafico) : nullptr;
  }
  int IniciarThread(CFuenteDatos* pEnvoltorio) override {
    if (dynamic_cast<CSistemaCruce*>(pEnvoltorio) != nullptr) return 1;  // no thread of its own
    return m_pOtra ? m_pOtra->IniciarThread(pEnvoltorio) : 0;
  }

  CMacroTabla* CrearTablaVba(const CString& progId, CAdmGraficoAbstract* pGrafico, CListaTick* pTabla) override {
    return m_pOtra ? m_pOtra->CrearTablaVba(progId, pGrafico, pTabla) : nullptr;
  }
  int IniciarThread(CMacroTabla* pMacro) override { return m_pOtra ? m_pOtra->IniciarThread(pMacro) : 0; }
  void SetParametros(CMacroTabla* pMacro, const CParametros* pParametros) override {
    if (m_pOtra) m_pOtra->SetParametros(pMacro, pParametros);
  }
  void BorrarMacroTabla(CMacroTabla* pMacro) override {
    if (m_pOtra) m_pOtra->BorrarMacroTabla(pMacro);
  }

private:
  CFabricaUsuario* m_pOtra;
};

// The factory of the run, once registered (it lives until the tool ends; the program replaces it
// with none when it closes).
std::unique_ptr<CFabricaCruce> g_fabrica;

// The catalog item "Cruce" in the program's catalog, added and saved when missing.
std::string AsegurarItem(CAdmCatalogo& catalogo) {
  if (catalogo.ExisteCodigo(CSistemaCruce::NOMBRE)) {
    const tagITEMCATALOGO* item = catalogo.GetItemFromCodigo(CSistemaCruce::NOMBRE);
    if (!item || item->Tipo != ITEM_TIPO_SISTEMA) return "el catálogo tiene un elemento «Cruce» que no es un sistema";
    return {};
  }
  CParametros parametros(1);
  CSistemaCruce::ParametrosCatalogo(parametros);
  tagITEMCATALOGO item{};
  item.Id = 0;  // the next user id
  orv::SetTextField(item.Codigo, CSistemaCruce::NOMBRE);
  orv::SetTextField(item.Nombre, CSistemaCruce::NOMBRE);
  orv::SetTextField(item.Descripcion, "Compra cuando la media simple rápida de los cierres cruza al alza la lenta "
                                      "y vende cuando la cruza a la baja");
  orv::SetTextField(item.Vendor, "Usuario");
  orv::SetTextField(item.ProgId, CSistemaCruce::NOMBRE);
  item.Tipo = ITEM_TIPO_SISTEMA;
  item.Owner = 1;
  item.NumeroParametros = static_cast<std::int32_t>(parametros.GetSize());
  item.ParamEntrada = item.NumeroParametros;
  item.Window = 0;  // over the prices
  item.Escala = 1;  // on their scale
  if (catalogo.Add(item, parametros.GetData()) != 1) return "el catálogo no admitió el elemento «Cruce»";
  if (!catalogo.Save(GetAppDirectory() + "Datos/General/Catalogo.dat"))
    return "no se pudo guardar el catálogo de la carpeta de la aplicación";
  return {};
}

// The stand-in among the calculations of the active sheet's data-source manager, or null.
CSistemaCruce* SistemaDelGrafico(Contexto& ctx) {
  CMultiGraphChildFrm* marco = MarcoActivo(ctx);
  CMultiGraphView* vista = marco ? marco->GetHojaActiva() : nullptr;
  CAdministradorGrafico* motor = vista && vista->GetMotor() ? vista->GetMotor()->GetAdministrador() : nullptr;
  CAdmFuentesAbstract* adm = motor ? motor->GetAdmFuentes() : nullptr;
  if (!adm) return nullptr;
  CSistemaCruce* ultimo = nullptr;
  for (int i = 0; i < adm->GetNumFuentes(); ++i)
    if (tagENTRADA_FUENTE* e = adm->GetEntradaEnPosicion(i); e && e->EnUso)
      if (auto* s = dynamic_cast<CSistemaCruce*>(e->Fuente)) ultimo = s;
  return ultimo;
}

std::string AccionAddSystem(Contexto& ctx, const std::vector<std::string>& a) {
  long long rapida = 0, lenta = 0;
  if (a.size() != 3 || strcasecmp(a[0].c_str(), "cruce") != 0 || !Entero(a[1], rapida) || !Entero(a[2], lenta) ||
      rapida < 1 || lenta < 1)
    return "uso: add-system cruce RAPIDA LENTA (números enteros de 1 o más)";
  CHalvarinApp* app = App(ctx);
  CAdmCatalogo* catalogo = app ? app->GetCatalogo() : nullptr;
  if (!catalogo) return "el programa no tiene catálogo";
  if (std::string motivo = AsegurarItem(*catalogo); !motivo.empty()) return motivo;
  if (!g_fabrica) {
    g_fabrica = std::make_unique<CFabricaCruce>(GetFabricaUsuario());
    SetFabricaUsuario(g_fabrica.get());
  } else if (GetFabricaUsuario() != g_fabrica.get()) {
    return "otra fábrica de usuario sustituyó a la del sistema de cruce";
  }
  CSistemaCruce* antes = SistemaDelGrafico(ctx);
  // Inserted as a user inserts a system (the insertion's own failures come with their reason).
  if (std::string motivo = BuscarAccion("add-study")->ejecutar(ctx, {CSistemaCruce::NOMBRE, a[1], a[2]});
      !motivo.empty() || !ctx.fallosDiferidos.empty())
    return motivo;
  CSistemaCruce* sistema = SistemaDelGrafico(ctx);
  if (!sistema || sistema == antes) return "el gráfico no calcula el sistema de cruce";
  if (sistema->GetRapida() != rapida || sistema->GetLenta() != lenta)
    return "el sistema se calcula con " + std::to_string(sistema->GetRapida()) + " y " +
           std::to_string(sistema->GetLenta()) + " en lugar de " + a[1] + " y " + a[2];
  if (sistema->GetArrayNegocios().GetSize() == 0) return "el sistema de cruce no hizo ningún negocio";
  return {};
}

const bool kRegistradas = [] {
  RegistrarAccion({"add-system", false, AccionAddSystem});
  return true;
}();

}  // namespace
}  // namespace orv::appshot
