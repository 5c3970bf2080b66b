#include "newsroom/noticia.h"

#include "utilkit/timetext.h"

ClaveNoticia ClaveDe(const tagNoticia& noticia) {
  return ClaveNoticia{FcToFn(noticia.Fecha), HcToHn(noticia.Hora), noticia.Id};
}
