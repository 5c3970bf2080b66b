// The registry of chart-object classes: which class the engine creates for an object type code,
// for a drawing tool and for each role the engine inserts objects in.
//
// Each object library registers its classes when it loads (a registration function named after
// the library, called by the program): a creator per type code of tiposobjeto.h, the drawing-tool
// codes it answers (0-36 of the chart's tool commands) and the roles it fills. The engine asks
// the registry when it loads a chart (type code of each object record), when a drawing tool is
// used and when it inserts a series, an indicator or a panel.
//
// A registration replaces an earlier one of the same type code, tool or role, except that a
// stand-in (the developers' objects that serve until the real classes exist) never replaces a real
// class, whatever the order in which the libraries load; a real class replaces a stand-in. Safe
// from any thread.
#pragma once

#include "base/geometry.h"

#include <functional>
#include <mutex>
#include <map>

class CAdmGraficoAbstract;
class CControlEscalaAbstract;
class CFuenteDatos;
class CObjetoGrafico;
class CVentanaGraficoAbstract;

// The roles the engine inserts objects in.
enum ROL_OBJETO : int {
  ROL_SERIE_PRECIOS = 1,   // a price series
  ROL_INDICADOR = 2,       // an indicator line
  ROL_PAINT_BAR = 3,
  ROL_SISTEMA = 4,         // a trading system's overlay
  ROL_TABLA = 5,           // a quote table panel
  ROL_TICKER = 6,
  ROL_EXPLORER = 7,
  ROL_OPTIMIZER = 8
};

// Makes an object of a class with the constructor arguments every chart object takes.
using FnCrearObjeto = std::function<CObjetoGrafico*(CRect* pRect, CVentanaGraficoAbstract* pVentana,
                                                    CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente,
                                                    CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                                                    int nReservado)>;

class CRegistroObjetos {
public:
  // The registry of the process.
  static CRegistroObjetos& Instancia();

  // Registers the creator of a type code. FALSE (nothing changes) for a code the type table does
  // not have, an empty creator, or a stand-in over a real class.
  BOOL RegistrarClase(int nTipo, FnCrearObjeto creador, BOOL bSustituto = FALSE);
  // The type code a drawing tool (1-36) makes. FALSE as above, or for a tool outside 1-36.
  BOOL RegistrarHerramienta(int nHerramienta, int nTipo, BOOL bSustituto = FALSE);
  // The type code the engine creates for a role. FALSE as above, or for an unknown role.
  BOOL RegistrarRol(int nRol, int nTipo, BOOL bSustituto = FALSE);

  BOOL EsRegistrado(int nTipo) const;
  BOOL EsSustituto(int nTipo) const;
  // The type code of a tool or role; -1 when none is registered.
  int GetTipoHerramienta(int nHerramienta) const;
  int GetTipoRol(int nRol) const;
  // Makes an object of a type code and gives it the code (SetTipoObject); null when the code has
  // no class or the creator made none.
  CObjetoGrafico* Crear(int nTipo, CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                        CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                        int nReservado) const;
  // Forgets every registration (tests).
  void Vaciar();

private:
  struct Entrada {
    int nTipo = -1;
    FnCrearObjeto creador;
    BOOL bSustituto = FALSE;
  };
  // A registration of key in map under the stand-in rule.
  static BOOL Poner(std::map<int, Entrada>& mapa, int nClave, Entrada entrada);

  mutable std::mutex m_mutex;
  std::map<int, Entrada> m_clases;
  std::map<int, Entrada> m_herramientas;
  std::map<int, Entrada> m_roles;

public:
  // A scope of registrations: when it goes, the registry holds again what it held when it was
  // made, whatever was registered or forgotten meanwhile. For code that registers classes of its
  // own for a time (tests), so that whoever comes next finds the registry as it was.
  class Temporal {
  public:
    Temporal();
    ~Temporal();
    Temporal(const Temporal&) = delete;
    Temporal& operator=(const Temporal&) = delete;

  private:
    std::map<int, Entrada> m_clases, m_herramientas, m_roles;
  };
};
