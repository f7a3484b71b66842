#pragma once
// One FreeType face, from a file or from bytes kept alive with it. The
// FreeType library is shared by every face of the process (GUI thread only).

#include <QByteArray>
#include <QString>

struct FT_FaceRec_;

namespace opengl {

class FontFace {
public:
    FontFace();   // takes a reference on the shared library
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool libraryReady() const;
    // FreeType's error code, 0 on success.
    int loadFile(const QString& path);
    int loadMemory(const QByteArray& bytes);
    bool loaded() const { return m_face != nullptr; }
    FT_FaceRec_* face() const { return m_face; }

    static int liveFaces();   // faces sharing the library now

private:
    FT_FaceRec_* m_face = nullptr;
    QByteArray m_bytes;   // FreeType reads a memory face in place
};

} // namespace opengl
