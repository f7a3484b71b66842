#pragma once
// The bridge's classes as a host program declares them for itself from the
// published interface: the interfaces' virtual operations in their order,
// the two states' values, the 104-byte record, and the bridge classes with
// members of the published kinds (their size is what `new` allocates here).
// Nothing of the library's own headers is used.

enum XSENS_STATES {
    XSENS_IDLE = 0,
    XSENS_START_REQUESTED = 1,
    XSENS_SCANNING = 2,
    XSENS_LOG_STARTING = 4,
    XSENS_LOGGING = 5,
    XSENS_STOP_REQUESTED = 6,
    XSENS_STOPPED = 7,
    XSENS_PROCESSING = 9,
    XSENS_PROCESSING_FAILED = 10,
    XSENS_WRITING = 11,
    XSENS_WRITE_DONE = 12
};

enum XSENS_ERROR {
    XSENS_OK = 0,
    XSENS_ERR_NO_DEVICE = 1,
    XSENS_ERR_LOGGING = 2,
    XSENS_ERR_PROCESSING = 3,
    XSENS_ERR_WRITE = 4
};

struct XsensOrientationRecord {
    double value[13];
};

class IXsens {
public:
    virtual unsigned int scanForDevice(const char* port, int baudRate) = 0;
    virtual bool startCalibration() = 0;
    virtual bool stopCalibration() = 0;
    virtual bool writeResultsToSensor() = 0;
    virtual void onReceiveDataFromDevice(unsigned char* data, unsigned int size) = 0;
    virtual bool isInCalibration() const = 0;
    virtual ~IXsens();
};

class IMfmXsens {
public:
    virtual void onOrientationData(unsigned int deviceNumber, const void* record, int size) = 0;
    virtual void sendDataToDevice(const unsigned char* data, unsigned int size) = 0;
    virtual void onXsensState(XSENS_STATES state, XSENS_ERROR error) = 0;
};

class Magrelay : public IXsens {
public:
    Magrelay(IMfmXsens* host);
    ~Magrelay() override;
    unsigned int scanForDevice(const char* port, int baudRate) override;
    bool startCalibration() override;
    bool stopCalibration() override;
    bool writeResultsToSensor() override;
    void onReceiveDataFromDevice(unsigned char* data, unsigned int size) override;
    bool isInCalibration() const override;

private:
    void* m_mapper;
    void* m_control;
    void* m_device;
    void* m_mapperCallbacks;
    void* m_deviceCallbacks;
    bool m_inCalibration;
    void* m_logName;
};

class HalvornMagrelay : public IXsens {
public:
    HalvornMagrelay(IMfmXsens* host);
    ~HalvornMagrelay() override;
    unsigned int scanForDevice(const char* port, int baudRate) override;
    bool startCalibration() override;
    bool stopCalibration() override;
    bool writeResultsToSensor() override;
    void onReceiveDataFromDevice(unsigned char* data, unsigned int size) override;
    bool isInCalibration() const override;

private:
    void* m_mapper;
    void* m_callbacks;
    int m_state;
    void* m_worker;
    bool m_skipProcessing;
};
