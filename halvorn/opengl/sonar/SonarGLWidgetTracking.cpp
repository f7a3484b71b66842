// The sonar view's frame and its automatic target tracking: the tracker's
// life, the off-screen render it is fed with, and the targets it reports.

#include "opengl/sonar/SonarGLWidget.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/sonar/SonarZoomLimits.h"
#include "opengl/sonar/TrackingImages.h"
#include "opengl/text/GLText.h"
#include "opengl/widget/FramePacer.h"

#include "application/project/Notification.h"
#include "logger/Log.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <array>
#include <cmath>

#ifndef HALVORN_VERSION
#define HALVORN_VERSION "0"
#endif

namespace opengl {

namespace {

constexpr double kDefaultTrackingFrameSize = 1000.0;

} // namespace

void SonarGLWidget::initializeGL()
{
    GLWidget::initializeGL();
    QOpenGLContext* ctx = context();
    // Without a valid context the line program stays 0, which drawTargets tests before it draws
    // anything.
    if (!ctx || !ctx->isValid())
        return;
    GLContext gl(ctx);
    initGLContext(gl);
    m_lineProgram = ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
    if (m_lineProgram != 0) {
        m_modelViewLocation = gl->glGetUniformLocation(m_lineProgram, "modelViewMatrix");
        m_projectionLocation = gl->glGetUniformLocation(m_lineProgram, "projMatrix");
        m_colourLocation = gl->glGetUniformLocation(m_lineProgram, "color");
        m_positionLocation = gl->glGetAttribLocation(m_lineProgram, "position");
    }
    // A repeated initialisation keeps the buffer it has. cleanup sets the name back to 0, so a new
    // context gets a buffer of its own.
    if (m_lineBuffer == 0)
        gl->glGenBuffers(1, &m_lineBuffer);
    m_text->setAllowCaching(true);
    m_text->initialiseGL(gl);
}

void SonarGLWidget::cleanup()
{
    // The deletes below act on whichever context is current, so the view's own must be made
    // current first.
    makeCurrent();
    if (context()) {
        GLContext gl(context());
        initGLContext(gl);
        m_text->cleanup(gl);
        if (m_markers)
            m_markers->cleanup(gl);
        if (m_lineBuffer != 0)
            gl->glDeleteBuffers(1, &m_lineBuffer);
    }
    // Both names are zeroed even when no context was left, because they mean nothing in the next
    // one. The program came from ShaderMgr and is only forgotten here, not deleted.
    m_lineBuffer = 0;
    m_lineProgram = 0;
    doneCurrent();
    GLWidget::cleanup();
}

void SonarGLWidget::onNewImage()
{
    // paintGL feeds the tracker and the picture files only while this flag is up, so a repaint for
    // another reason, such as a camera move, does not deliver the same image twice.
    m_newImage = true;
    update();
    if (FramePacer* pacer = FramePacer::of(this))
        pacer->showNow();
}

void SonarGLWidget::noteNewImageOf(QObject* sonar)
{
    if (sonar)
        m_undrawn.insert(sonar);
}

void SonarGLWidget::onImageArriving()
{
    // A hidden view paints nothing, and would only hurry the window's other paints.
    const bool catchUp = m_newImage && !m_caughtUp && isVisible();
    // Remembering the choice makes catching up alternate under load: the first arrival paints the
    // waiting image, the next finds m_caughtUp true and lets its image go, and the third may paint
    // again.
    m_caughtUp = catchUp;
    // The paint the new image asked for is waiting in the queue: it runs now.
    if (catchUp)
        QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
    // Not painted even so: the arriving image takes the place of its sonar's
    // image this view never showed.
    QObject* sonar = sender();
    // A paint forced above has emptied m_undrawn, so remove() then finds nothing and no drop is
    // reported. sender() is null when this was called directly instead of by a signal, and then
    // there is no sonar to tell.
    if (sonar && isVisible() && m_undrawn.remove(sonar))
        QMetaObject::invokeMethod(sonar, "onImageNotDrawn", Qt::DirectConnection);
}

void SonarGLWidget::paintGL()
{
    // This paint shows all that was asked for until now: the refresh tick
    // need not paint it again. Renderers may still ask again while painting.
    m_updateRequested = false;
    {
        GLContext gl(context());
        initGLContext(gl);
        m_renderers.prepareGL(gl);
        m_toolRenderers.prepareGL(gl);
    }
    updateZoomLimits();
    GLWidget::paintGL();

    GLContext gl(context());
    // Filled after the zoom limits and the base paint, so the markers and targets are drawn with
    // the camera as it stands now.
    initGLContext(gl);
    if (m_markers)
        m_markers->paintGL(gl);
    // The outlines go to the screen only: renderOffscreen paints m_renderers alone, so the tracker
    // is not fed its own drawings.
    if (m_tracker)
        drawTargets(gl);
    if (m_newImage) {
        // Asked of what the program installed at every image: the source
        // follows the settings page, and is gone once the program removes it.
        if (const ImageExtractionSource source = defaultImageExtractionSource()) {
            const ImageExtractionSettings extraction = source();
            if (extraction.on)
                extractImage(gl, extraction);
        }
        // Training pictures are collected even when no tracker is running.
        if (m_tracker || applicationTracking().collectTrainingImages)
            captureTrackingImage(gl);
        m_newImage = false;
    }
    // Every sonar noted so far counts as shown by this paint, so its next arrival is not reported
    // as a drop.
    m_undrawn.clear();
}

QColor SonarGLWidget::trackerColour() const
{
    switch (m_trackingSettings.trackingType) {
    case tracking::eAutomaticTracking:
        return m_trackingSettings.automaticColour;
    case tracking::eTrainedModelTracking:
        return m_trackingSettings.trainedColour;
    default:
        return Qt::green;
    }
}

void SonarGLWidget::drawTargets(GLContext& gl)
{
    // The two uniform locations need no test, since OpenGL ignores a uniform set at location -1.
    // An attribute location of -1 would turn into a huge index in the cast below.
    if (m_lineProgram == 0 || m_positionLocation < 0 || m_lineBuffer == 0 || m_lastStatus.targets.empty())
        return;
    gl->glDisable(GL_DEPTH_TEST);
    gl->glUseProgram(m_lineProgram);
    gl->glUniformMatrix4fv(m_modelViewLocation, 1, GL_FALSE, gl.m_camera.constData());
    gl->glUniformMatrix4fv(m_projectionLocation, 1, GL_FALSE, gl.m_projection.constData());
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_lineBuffer);
    const auto position = static_cast<GLuint>(m_positionLocation);
    gl->glEnableVertexAttribArray(position);
    // The pointer refers to the buffer object and not to its present contents, so each
    // glBufferData in the loop can replace the corners without setting it again.
    gl->glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    for (const tracking::TrackedTarget& target : m_lastStatus.targets) {
        const float right = static_cast<float>(target.x + target.width / 2.0);
        const float left = static_cast<float>(target.x - target.width / 2.0);
        const float top = static_cast<float>(target.y + target.height / 2.0);
        const float bottom = static_cast<float>(target.y - target.height / 2.0);
        // The corners follow the outline in order, so that GL_LINE_LOOP joins them into a
        // rectangle without crossing. A target at x 10 with width 4 runs from 8 to 12.
        const std::array<float, 12> loop = {right, top, 0, right, bottom, 0, left, bottom, 0, left, top, 0};
        gl->glBufferData(GL_ARRAY_BUFFER, sizeof(loop), loop.data(), GL_DYNAMIC_DRAW);
        // Width and colour are chosen separately: emphasis beats tracking for the width, while
        // tracking beats highlighting for the colour. A target with none of the three flags is a
        // thin green outline.
        gl->glLineWidth(target.emphasised ? 5.0f : target.tracked ? 3.0f : 1.0f);
        QColor colour = Qt::green;
        if (target.tracked)
            colour = trackerColour();
        else if (target.highlighted)
            colour = Qt::white;
        gl->glUniform4f(m_colourLocation, float(colour.redF()), float(colour.greenF()), float(colour.blueF()), 1.0f);
        gl->glDrawArrays(GL_LINE_LOOP, 0, 4);
    }
    // Line width is state of the context and would otherwise carry over to whatever draws lines
    // next.
    gl->glLineWidth(1.0f);
    gl->glDisableVertexAttribArray(position);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glUseProgram(0);

    // Labels have a pass of their own, begun once the line program and buffer are unbound.
    for (const tracking::TrackedTarget& target : m_lastStatus.targets) {
        if (!target.tracked || target.label.isEmpty())
            continue;
        m_text->setColour(trackerColour());
        QMatrix4x4 model;
        // The label is anchored at the target's upper right corner, and the leading space keeps it
        // off the outline.
        model.translate(float(target.x + target.width / 2.0), float(target.y + target.height / 2.0), 0.0f);
        m_text->draw(gl, QStringLiteral(" ") + target.label, gl.m_camera, gl.m_projection, model, Qt::AlignLeft,
                     gl.m_scale);
    }
    gl->glDisable(GL_DEPTH_TEST);
}

tracking::TargetTrackingSettings SonarGLWidget::applicationTracking() const
{
    const tracking::ApplicationTrackingSource source = tracking::defaultApplicationTrackingSource();
    // With no source installed the default settings apply, in which training-image collection is
    // off.
    return source ? source() : tracking::TargetTrackingSettings();
}

QImage SonarGLWidget::renderOffscreen(GLContext& screen, const QRect& r, bool topRowFirst)
{
    const QRectF box = m_renderers.boundingBox();
    Camera3D camera;
    // The camera is a local one fitted to the renderers' whole box, so the picture does not depend
    // on how far the user has zoomed or panned.
    camera.showAll(box, kProjectionPerspectiveAngle, r.width(), r.height());
    GLContext gl(context());
    // These fields are set by hand because the picture needs its own camera and size; only the
    // scale is taken over from the screen.
    gl.m_camera = camera.toMatrix();
    gl.m_appPalette = palette();
    gl.m_width = r.width();
    gl.m_height = r.height();
    gl.m_isReplay = false;
    gl.m_projection.perspective(kProjectionPerspectiveAngle, float(r.width()) / float(r.height()), 0.1f, 1000.0f);
    gl.m_scale = screen.m_scale;

    QOpenGLFramebufferObject fbo(r.size(), QOpenGLFramebufferObject::Depth, GL_TEXTURE_2D);
    // A null image tells the callers to skip this picture. Returning here, before the property is
    // switched on, also leaves the renderers in their normal state.
    if (!fbo.isValid() || !fbo.bind()) {
        SYS_LOG(warning) << "No framebuffer of " << r.width() << " x " << r.height() << " for an off-screen picture";
        return QImage();
    }
    gl->glViewport(0, 0, r.width(), r.height());
    gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl->glEnable(GL_DEPTH_TEST);
    // Switched on around this one paint only; left on, it would also apply to the next paint of
    // the screen.
    m_renderers.propertyChanged(ePropertyTrackingRender, true);
    m_renderers.paintGL(gl);
    m_renderers.propertyChanged(ePropertyTrackingRender, false);
    gl->glDisable(GL_DEPTH_TEST);
    const QImage colour = fbo.toImage(topRowFirst);
    fbo.release();
    QOpenGLFramebufferObject::bindDefault();
    // The widget draws into a framebuffer of its own, which is not the context's default one, so
    // it has to be bound last. The viewport must follow, or later drawing would keep the
    // off-screen size.
    gl->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    gl->glViewport(0, 0, screen.m_width, screen.m_height);
    return colour;
}

void SonarGLWidget::captureTrackingImage(GLContext& screen)
{
    const tracking::TargetTrackingSettings app = applicationTracking();
    double frameSize = kDefaultTrackingFrameSize;
    // Collection comes first because deliverTrackingFrame then writes the picture to a file
    // instead of handing it to the tracker. With a trained size of 800 in the application's
    // settings, the picture is 800 pixels long even if an automatic tracker runs at 1000.
    if (app.collectTrainingImages)
        frameSize = app.trainedFrameSize;
    else if (m_trackingSettings.trackingType == tracking::eAutomaticTracking)
        frameSize = m_trackingSettings.automaticFrameSize;
    else if (m_trackingSettings.trackingType == tracking::eTrainedModelTracking)
        frameSize = m_trackingSettings.trainedFrameSize;

    const QRectF box = m_renderers.boundingBox();
    const TrackingRenderFrame frame = trackingRenderFrame(box, frameSize, kMaxTrackingFramePixels);
    if (frame.pixels.isEmpty()) {
        SYS_LOG(debug) << "No tracking image: frame size " << frameSize << " for a box of " << box.width() << " x "
                       << box.height();
        return;
    }
    // Rows bottom first, as OpenGL keeps them: row 0 is the box's low edge.
    const QImage colour = renderOffscreen(screen, frame.pixels, false);
    if (colour.isNull())
        return;

    tracking::TrackingFrame captured;
    captured.grey = toTrackingGrey(colour);
    // The offsets are the negated pixel position of the box's low corner. A box from x -5 to 15,
    // 20 wide as its longer side, at 1000 pixels has scale 50 and left pixel -250, so xOffset is
    // 250 and column 250 shows world x 0.
    captured.xOffset = static_cast<int>(-frame.pixels.left());
    captured.yOffset = static_cast<int>(-frame.pixels.top());
    captured.time = renderTime();
    captured.scale = frame.scale;
    // The settings read at the start are passed on, so that the frame size and the destination
    // come from the same reading.
    deliverTrackingFrame(std::move(captured), app);
}

void SonarGLWidget::extractImage(GLContext& screen, const ImageExtractionSettings& extraction)
{
    const QRectF box = m_renderers.boundingBox();
    const TrackingRenderFrame frame = trackingRenderFrame(box, extraction.frameSize, kMaxTrackingFramePixels);
    if (frame.pixels.isEmpty()) {
        SYS_LOG(debug) << "No extracted image: frame size " << extraction.frameSize << " for a box of " << box.width()
                       << " x " << box.height();
        return;
    }
    // As the view shows it: the top row first.
    const QImage colour = renderOffscreen(screen, frame.pixels, true);
    if (!colour.isNull())
        m_pictureWriter->write(PictureSeries::extracted, colour, extraction.folder);
}

void SonarGLWidget::deliverTrackingFrame(tracking::TrackingFrame frame, const tracking::TargetTrackingSettings& app)
{
    // While collection is on, a running tracker receives no frames.
    if (app.collectTrainingImages) {
        m_pictureWriter->write(PictureSeries::training, std::move(frame.grey), app.trainingImagesFolder);
        return;
    }
    if (!m_tracker)
        return;
    if (m_tracker->isSynchronous()) {
        // This runs inside the paint, so the tracker's work adds to the time of the frame.
        m_tracker->processMat(frame);
        return;
    }
    if (!m_tracker->post(std::move(frame))) {
        SYS_LOG(debug) << "The tracker's worker has stopped; tracking image discarded";
    }
}

void SonarGLWidget::setTrackingEnabled(bool enabled)
{
    if (!enabled) {
        // Destroying the tracker waits for its worker to finish. The last status stays, but
        // paintGL draws no targets without a tracker.
        m_tracker.reset();
        return;
    }
    if (!m_tracker)
        startTracking();
}

void SonarGLWidget::startTracking()
{
    // Cleared so that the targets of an earlier tracker are not drawn until the new one reports.
    m_lastStatus = tracking::TargetTrackingStatus();
    const int type = m_trackingSettings.trackingType;
    // For another type or without a factory m_tracker stays null, which the rest of the view takes
    // as tracking being off.
    if (!m_trackerFactory || (type != tracking::eAutomaticTracking && type != tracking::eTrainedModelTracking))
        return;
    // Called from the tracker's worker; the status travels queued.
    m_tracker = m_trackerFactory(type, [this](const tracking::TargetTrackingStatus& status) {
        // On the worker's thread this may only emit: writing m_lastStatus here would race with
        // drawTargets on the GUI thread.
        emit setTargetTrackingStatus(status);
    });
    if (!m_tracker)
        return;
    configureTracker();
    m_tracker->setSoftwareIdentification(QStringLiteral("Halvorn ") + QStringLiteral(HALVORN_VERSION));
}

void SonarGLWidget::configureTracker()
{
    // Settings that arrive while no tracker runs are kept in m_trackingSettings, and startTracking
    // applies them later.
    if (!m_tracker)
        return;
    const bool trained = m_trackingSettings.trackingType == tracking::eTrainedModelTracking;
    m_tracker->setParameters(trained ? m_trackingSettings.trainedParameters : m_trackingSettings.automaticParameters);
    m_tracker->setShowDetectedTargets(m_trackingSettings.showDetectedTargets);
    if (trained)
        m_tracker->setDatabaseOutput(m_trackingSettings.writeToDatabase, m_trackingSettings.databaseSettings);
}

void SonarGLWidget::onSetTargetTrackingSettings(tracking::TargetTrackingSettings settings)
{
    // Compared before the move below overwrites the old type.
    const bool typeChanged = settings.trackingType != m_trackingSettings.trackingType;
    m_trackingSettings = std::move(settings);
    if (typeChanged && m_tracker) {
        // A tracker is made for one type, so a change from 4 to 5 needs a new one. The old one is
        // destroyed first, so that the two do not run side by side.
        m_tracker.reset();
        startTracking();
        return;
    }
    configureTracker();
}

void SonarGLWidget::onSetTargetTrackingStatus(tracking::TargetTrackingStatus status)
{
    // Each status replaces the one before it entirely, so a target missing from it is no longer
    // drawn.
    m_lastStatus = std::move(status);
    for (const QString& message : m_lastStatus.messages)
        gui::postNotification(gui::error, message, -1);
}

} // namespace opengl
