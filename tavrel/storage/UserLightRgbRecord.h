// One row of "t_userlightrgb_data": the colour of one key in a profile's colour set.
#pragma once

struct UserLightRgbRecord {
    int userlightrgb_id = 0;
    int profile = 0;
    int userlight_id = 0;
    int key_code = 0;
    int key_rgb = 0;
};
