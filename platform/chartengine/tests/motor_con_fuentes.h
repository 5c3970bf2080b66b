// Charts on the stand-in objects with a data-source manager of their own: a manager that keeps
// the price series the test gives it and makes each calculation it is asked for as a moving
// average of the catalog id's length on its input (catalog id 10: the average of 10 closes),
// recording the requests and releases; and a probe object that records the state of its chart
// when it reads its command string.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chartbase/objetografico.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "chartstandins/barrassemilla.h"
#include "chartstandins/lineamemoria.h"
#include "chartstandins/objetossustitutos.h"
#include "testsupport/app_folders.h"
#include "ui/core/qtapp.h"
#include "ui/core/winuser.h"
#include "yrbcore/fuentememoria.h"

namespace orv::test {

class CAdmFuentesPrueba : public CAdmFuentesAbstract {
public:
  // A price series of the test (not owned) as a new entry; its index.
  int AnadirSerie(CFuenteDatos* pSerie) {
    tagENTRADA_FUENTE e;
    e.Indice = static_cast<int>(m_Entradas.size());
    e.IdCalculo = 0;
    e.TipoCatalogo = 0;
    e.Fuente = pSerie;
    e.Linea = 1;
    pSerie->SetIDFuente(e.Indice);
    m_Entradas.push_back(e);
    m_Propias.emplace_back();
    return e.Indice;
  }

  std::vector<int> solicitados;  // catalog ids requested, in order
  std::vector<int> liberados;    // entries released, in order

  CMacroTabla* CrearMacroTabla(CString, CListaTick*) override { return nullptr; }
  void BorrarMacroTabla(CMacroTabla*) override {}
  CAdmGraficoAbstract* GetAdmGrafico() override { return nullptr; }
  CFuenteDatos* GetFuente(int n) override {
    return n >= 0 && n < static_cast<int>(m_Entradas.size()) && m_Entradas[static_cast<std::size_t>(n)].EnUso
               ? m_Entradas[static_cast<std::size_t>(n)].Fuente
               : nullptr;
  }
  int GetIndiceProveedor(int n) override { return GetFuente(n) ? m_Entradas[static_cast<std::size_t>(n)].Proveedor : -1; }
  BOOL EsFuentePrecios(int n) override { return GetFuente(n) && m_Entradas[static_cast<std::size_t>(n)].IdCalculo == 0; }
  int SolicitarIndicador(int nIdCalculo, int nEntrada, int nPropietario, SAFEARRAY**) override {
    CFuenteDatos* entrada = GetFuente(nEntrada);
    if (entrada == nullptr || nIdCalculo < 1000) return -1;
    const int catalogo = nIdCalculo / 1000;
    solicitados.push_back(catalogo);
    auto linea = CLineaMemoria::MediaMovil(*entrada, catalogo);
    CString nombre;
    nombre.Format("Media %d", catalogo);
    linea->SetNombreFuente(nombre);
    tagENTRADA_FUENTE e;
    e.Indice = static_cast<int>(m_Entradas.size());
    e.IdCalculo = nIdCalculo;
    e.Proveedor = nEntrada;
    e.Propietario = nPropietario;
    e.IdCatalogo = e.TipoCatalogo = catalogo;
    e.Fuente = linea.get();
    e.Clase = 2;
    linea->SetIDFuente(e.Indice);
    m_Entradas.push_back(e);
    m_Propias.push_back(std::move(linea));
    return e.Indice;
  }
  int SolicitarFuente(VARIANT, VARIANT, int, int, COleDateTime, COleDateTime, VARIANT, int, int, BOOL) override { return -1; }
  int SolicitarFuenteClave(VARIANT, int, int, COleDateTime, COleDateTime, int, int, BOOL) override { return -1; }
  int LiberarFuente(int n) override {
    if (GetFuente(n) == nullptr) return 0;
    liberados.push_back(n);
    // The entry stays in place (the object that drew it may still go); it is no longer in use.
    m_Entradas[static_cast<std::size_t>(n)].EnUso = 0;
    return 1;
  }
  int EliminarFuente(int n) override { return LiberarFuente(n); }
  int CalcularFuente(int, long, long, int) override { return 0; }
  int CalcularFuentes(long, long, int) override { return 0; }
  int ClonarObjeto(CFuenteDatos*) override { return -1; }
  int ClonarFuente(int) override { return -1; }
  int SolicitarFuenteCodigo(VARIANT, VARIANT, int, int, COleDateTime, COleDateTime, VARIANT, int, int, int) override {
    return -1;
  }
  double GetDato(long, int) override { return 0; }
  double GetMaximo(long, int) override { return 0; }
  double GetMinimo(long, int) override { return 0; }
  double GetCierre(long, int) override { return 0; }
  double GetApertura(long, int) override { return 0; }
  double GetHora(long, int) override { return 0; }
  double GetFecha(long, int) override { return 0; }
  double GetVolumen(long, int) override { return 0; }
  double GetInteresAbierto(long, int) override { return 0; }
  int GetNumFuentes() override { return static_cast<int>(m_Entradas.size()); }
  CFuenteDatos* GetFuenteEnPosicion(int n) override { return GetFuente(n); }
  tagENTRADA_FUENTE* GetEntradaEnPosicion(int n) override { return GetEntrada(n); }
  tagENTRADA_FUENTE* GetEntrada(int n) override {
    return GetFuente(n) ? &m_Entradas[static_cast<std::size_t>(n)] : nullptr;
  }
  CFuenteDatos* GetFuenteDeIndice(int n) override { return GetFuente(n); }
  int SetParametrosFuente(int, CParametros*) override { return 0; }
  int Abrir() override { return 1; }
  int Cerrar() override { return 1; }
  int GetListaFuentes(CArray<tagFUENTE_DATOS>*, int) override { return 0; }
  int GetDependientes(int, CUIntArray*) override { return 0; }
  BOOL EsIdCatalogo(int n, int id) override { return GetFuente(n) && m_Entradas[static_cast<std::size_t>(n)].IdCatalogo == id; }
  BOOL EsClase(int n, int c) override { return GetFuente(n) && m_Entradas[static_cast<std::size_t>(n)].Clase == c; }
  int CalcularConDependientes(int, long, long, int, BOOL) override { return 0; }
  int CalcularObjeto(CFuenteDatos*, long, long, int) override { return 0; }
  void AbrirBaseDatos(CString, int) override {}
  void RegistrarFuente(int) override {}
  void CerrarBaseDatos(CString, int) override {}
  void DesRegistrarFuente(int) override {}
  void SetCompresionFija(BOOL) override {}
  BOOL GetCompresionFija() override { return FALSE; }
  void SetValoresCompresionFija(int, int) override {}
  void RecargarFuente(int) override {}
  CMutex* GetMutex() override { return nullptr; }
  BOOL CopiarEntrada(int n, tagENTRADA_FUENTE& copia) override {
    if (GetFuente(n) == nullptr) return FALSE;
    copia = m_Entradas[static_cast<std::size_t>(n)];
    return TRUE;
  }

private:
  std::vector<tagENTRADA_FUENTE> m_Entradas;
  std::vector<std::unique_ptr<CFuenteDatos>> m_Propias;
};

// A drawing object that records what its chart said while it read its command string.
class COGSonda : public CObjetoGrafico {
public:
  COGSonda(CRect*, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
           CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int)
      : CObjetoGrafico(pVentana, pAdm, pFuente, pPadre, pEscala, 0) {
    SetTipoObject(OG_TEXTO);
  }
  void SetCommand(CString texto) override {
    CObjetoGrafico::SetCommand(texto);
    leido = true;
    bloqueado = m_pAdmGrafico->IsLocked() != FALSE;
    mantenerIds = m_pAdmGrafico->GetMantenerIds() != FALSE;
  }
  int TieneAlertas() override { return alertas; }
  bool leido = false, bloqueado = false, mantenerIds = false;
  int alertas = 0;
};

inline void RegistrarSonda() {
  CRegistroObjetos::Instancia().RegistrarClase(
      OG_TEXTO,
      [](CRect* r, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f, CObjetoGrafico* p,
         CControlEscalaAbstract* e, int n) -> CObjetoGrafico* { return new COGSonda(r, v, a, f, p, e, n); },
      TRUE);
}

// One chart at 800 x 600 on its own manager and series (seeded bars from a seed).
struct GraficoConFuentes {
  // pVista: the chart's view (its window made already), or none (off screen).
  explicit GraficoConFuentes(unsigned semilla, CView* pVista = nullptr)
      : motor(&fuentes, nullptr, nullptr, nullptr, nullptr, pVista, nullptr, 0) {
    serie.Anadir(BarrasSemilla(250, semilla));
    serie.SetNombreFuente("Serie");
    fuentes.AnadirSerie(&serie);
    motor.OnSize(0, 800, 600);
    motor.InitInstance();
    pSerie = motor.InsertarSerie(&serie);
  }
  // The objects of every pane, by type code, pane by pane.
  std::vector<int> Tipos() {
    std::vector<int> tipos;
    for (int v = 0; v < motor.GetNumeroVentanas(); ++v) {
      for (CObjetoGrafico* o : motor.GetVentana(v)->GetObjetos()) tipos.push_back(o->GetTipoObject());
      tipos.push_back(-1);  // the end of a pane
    }
    return tipos;
  }
  // A two-point line drawn with tool 11 in the first pane.
  CObjetoGrafico* DibujarLinea(CPoint desde, CPoint hasta) {
    const CRect d = motor.GetVentana(0)->GetRectDibujo();
    motor.SetHerrDibActiva(11, 0);
    motor.OnLButtonDown(MK_LBUTTON, CPoint(d.left + desde.x, d.top + desde.y));
    motor.OnMouseMove(MK_LBUTTON, CPoint(d.left + hasta.x, d.top + hasta.y));
    motor.OnLButtonUp(0, CPoint(d.left + hasta.x, d.top + hasta.y));
    return motor.GetObjetoSeleccionado();
  }

  CFuenteMemoria serie;
  CAdmFuentesPrueba fuentes;
  CAdministradorGrafico motor;
  CObjetoGrafico* pSerie = nullptr;
};

class MotorConFuentesTest : public AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    orv::EnsureQtApp();
    RegistrarObjetosSustitutos();
    RegistrarSonda();
  }
  // What the test registers goes with it: the next test finds the registry of classes as it was.
  CRegistroObjetos::Temporal registroTemporal;
};

}  // namespace orv::test
