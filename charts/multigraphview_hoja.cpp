// One sheet in a chart file: the engine record and the engine's data.
#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "charts/multigraphview.h"
#include "utilkit/cmdgenerator.h"

#include <climits>
#include <cstddef>

namespace orv {

namespace {

// Stores a chart sheet as a text record followed by the engine's data, and reads it back in that
// order. The record starts with a command whose id, 0, marks an engine sheet; under another id the
// data are passed over and the engine stays untouched. A block of bytes can also be tested this
// way with no engine at hand.
constexpr int kComandoMotor = 0;
// The engine's data are never larger than this; a length beyond it is damage.
constexpr int kMaxBytesDatosMotor = 64 * 1024 * 1024;

}  // namespace

void EscribirHojaGrafico(CArchive& ar, CMotorHoja& motor) {
  CCmdGenerator cmd;
  cmd.NewCommand(1, kComandoMotor, "", "", "");
  ar << (cmd.GetCommand() + motor.GetCommand());
  motor.Serialize(ar);
}

void SaltarDatosMotor(CArchive& ar) {
  int version = 0, bytes = 0;
  // The engine's data must open with these two numbers, version and byte count, or they cannot be
  // skipped without an engine.
  ar >> version >> bytes;
  if (bytes < 0 || bytes > kMaxBytesDatosMotor) AfxThrowArchiveException(CArchiveException::badIndex);
  char bloque[4096];
  // A length of 10000 is read as 4096, 4096 and 1808 bytes; a length of 0 reads nothing.
  while (bytes > 0) {
    const UINT n = static_cast<UINT>(std::min<int>(bytes, sizeof bloque));
    ar.EnsureRead(bloque, n);
    bytes -= static_cast<int>(n);
  }
}

BOOL HojaGraficoLegible(const BYTE* pDatos, std::size_t nBytes) {
  if (pDatos == nullptr || nBytes == 0 || nBytes > static_cast<std::size_t>(UINT_MAX)) return FALSE;
  try {
    // The cast is tolerable because the archive only loads from the buffer.
    CMemFile archivo(const_cast<BYTE*>(pDatos), static_cast<UINT>(nBytes));
    CArchive ar(&archivo, CArchive::load);
    CString texto;
    ar >> texto;
    CCmdGenerator cmd;
    cmd.SetCommand(texto);
    if (cmd.GetIDCommand() != kComandoMotor) return FALSE;
    // Reaching the end of the announced length is the proof; bytes after it are not looked at.
    SaltarDatosMotor(ar);
    return TRUE;
  } catch (CException* e) {
    orv::ExceptionPtr hold(e);
    return FALSE;
  }
}

BOOL LeerHojaGrafico(CArchive& ar, CMotorHoja& motor, int& nAvance) {
  CString texto;
  ar >> texto;
  // Set before the id is tested, so the caller gets the record's length even when the result is
  // FALSE.
  nAvance = texto.GetLength();
  CCmdGenerator cmd;
  cmd.SetCommand(texto);
  if (cmd.GetIDCommand() != kComandoMotor) {
    // Leaves the archive just past this sheet, ready for whatever follows it.
    SaltarDatosMotor(ar);
    return FALSE;
  }
  motor.SetCommand(texto);
  motor.Serialize(ar);
  return TRUE;
}

}  // namespace orv
