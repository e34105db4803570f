#pragma once
// Stand-in for the flight record until the flight folder lands: only the people of the flight.

#include <cstdint>

class FlyingData {
  public:
    static FlyingData* getInstance() {
        static FlyingData instance;
        return &instance;
    }
    void setPeopleOnFlight(int64_t people) { _peopleOnFlight = people; }
    int64_t getPeopleOnFlight() const { return _peopleOnFlight; }

  private:
    int64_t _peopleOnFlight = 0;
};
