// The workspace manager as the chart engine sees it, and the version record that opens every chart
// file and workspace file.
//
// The program's workspace manager derives from CWksManagerAbstract; each chart engine is handed it
// and asks it for the version record of the documents it writes and for the progress bar shown
// while a workspace loads or saves its charts.
#pragma once

#include "base/cstring.h"
#include "base/fields.h"

#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
// The "Version" stream of a chart storage or a workspace file: three integers and five text
// fields of 260 Windows-1252 bytes, NUL-terminated. Nothing in it is checked when it is read back.
// A new record holds the defaults (Defecto).
struct tagVERSION_DOCUMENTO {
  std::int32_t Valor1 = 0;  // the three numbers are written with their defaults and never read
  std::int32_t Valor2 = 0;
  std::int32_t Valor3 = 0;
  char Nombre[260] = {};       // the document's (or the workspace's) name
  char Fabricante[260] = {};
  char Descripcion[260] = {};
  char Idioma[260] = {};
  char Reservado[260] = {};    // all zero

  tagVERSION_DOCUMENTO() { Defecto(); }

  // Puts the default numbers (1, 3, 1) and texts ("Default", "Tarvessa S.L", "Espacio de trabajo
  // de Orvantis Profesional", "Español"); the reserved field is left as it is.
  void Defecto();

  CString GetNombre() const { return orv::GetTextField(Nombre); }
  void SetNombre(const CString& nombre) { orv::SetTextField(Nombre, nombre); }
};
#pragma pack(pop)
ORV_RECORD_SIZE(tagVERSION_DOCUMENTO, 1312);
static_assert(std::is_trivially_copyable_v<tagVERSION_DOCUMENTO>, "the record is read and written as bytes");
ORV_RECORD_OFFSET(tagVERSION_DOCUMENTO, Valor2, 4);
ORV_RECORD_OFFSET(tagVERSION_DOCUMENTO, Valor3, 8);
ORV_RECORD_OFFSET(tagVERSION_DOCUMENTO, Nombre, 12);
ORV_RECORD_OFFSET(tagVERSION_DOCUMENTO, Fabricante, 272);
ORV_RECORD_OFFSET(tagVERSION_DOCUMENTO, Descripcion, 532);
ORV_RECORD_OFFSET(tagVERSION_DOCUMENTO, Idioma, 792);
ORV_RECORD_OFFSET(tagVERSION_DOCUMENTO, Reservado, 1052);

class CWksManagerAbstract {
public:
  CWksManagerAbstract() = default;
  virtual ~CWksManagerAbstract();
  CWksManagerAbstract(const CWksManagerAbstract&) = delete;
  CWksManagerAbstract& operator=(const CWksManagerAbstract&) = delete;

  // Copies the manager's whole version record into `version`; 1.
  virtual int GetVersion(tagVERSION_DOCUMENTO& version) = 0;
  // Writes the default numbers and texts of the record into `version`; 1.
  virtual int GetVersionDefecto(tagVERSION_DOCUMENTO& version) = 0;
  // While a progress bar is shown, moves it on by n.
  virtual void AvanzarProgreso(int n) = 0;
  // Removes the progress bar.
  virtual void FinProgreso() = 0;
  // Shows a progress bar over 0..total at 0, when total > 0 and none is shown yet.
  virtual void IniciarProgreso(int total) = 0;
};
