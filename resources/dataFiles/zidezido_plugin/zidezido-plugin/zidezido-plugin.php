<?php
/*
Plugin Name: Flip book
Description: Shows the flip book of this plug-in where a post or page holds the shortcode [zidezido].
Version: 1.0
*/
if (!defined('ABSPATH')) {
    exit;
}

function zidezido_book_shortcode()
{
    $url = plugins_url('data/index.html', __FILE__);
    return '<iframe src="' . esc_url($url) . '" style="width:100%;height:600px;border:0" allowfullscreen></iframe>';
}
add_shortcode('zidezido', 'zidezido_book_shortcode');
